#pragma once

#include <memory>

#include "core/model/Notice.h"
#include "platform/foundation/Value.h"

// What the start-up reply gave the screens to show, read through the application delegate. A
// delegate that does not implement it counts as a reply that gave nothing.
class StartupContent {
 public:
  virtual ~StartupContent() = default;
  // The home notice, or null.
  virtual const std::shared_ptr<Notice>& notice() const = 0;
  // The web-page ad configuration by page ("index", "detail"), or null.
  virtual const Value& adWebPage() const = 0;
};

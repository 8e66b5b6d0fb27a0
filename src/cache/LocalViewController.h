#pragma once

#include <memory>

#include "core/ui/BaseViewController.h"

// The local library tab: cached and caching videos.
class LocalViewController : public BaseViewController {
 public:
  static std::shared_ptr<LocalViewController> create();
  LocalViewController();
};

#pragma once

#include <optional>

#include "platform/ui/UIColor.h"
#include "platform/ui/UIFont.h"

// The text attributes a bar or item is given for a control state; an unset field keeps the default.
struct TextAttributes {
  std::optional<UIColor> foregroundColor;
  std::optional<UIFont> font;

  bool operator==(const TextAttributes&) const = default;
};

#pragma once

#include <optional>

#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UIButton.h"

// The row or item a button belongs to, attached to any button (a settings row's switch, a share
// sheet's button) so that its action knows where it was tapped.
class UIButton_WithIndexPath {
 public:
  // Nothing when none was attached, or when the button carries another kind of value.
  static std::optional<NSIndexPath> indexPath(const UIButton& button);
  // Nothing detaches it.
  static void setIndexPath(UIButton& button, std::optional<NSIndexPath> indexPath);
};

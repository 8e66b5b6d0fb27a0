#pragma once

#include <optional>

#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UIButton.h"

// The row or item a button belongs to, attached to any button (a settings row's switch, a share
// sheet's button) so that its action knows where it was tapped.
namespace UIButton_WithIndexPath {

// Nothing when none was attached, or when the button carries another kind of value.
std::optional<NSIndexPath> indexPath(const UIButton& button);
// Nothing detaches it.
void setIndexPath(UIButton& button, std::optional<NSIndexPath> indexPath);

}  // namespace UIButton_WithIndexPath

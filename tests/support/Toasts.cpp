/*
 * Keeps only HUDs that are showing and in text mode, in the order allHUDsForView returns them.
 */
#include "support/Toasts.h"

#include "platform/ui/ProgressHUD.h"

std::vector<std::string> shownToasts(const UIView& view) {
  std::vector<std::string> texts;
  for (const auto& hud : ProgressHUD::allHUDsForView(view)) {
    if (hud->isShowing() && hud->mode() == ProgressHUDMode::Text) texts.push_back(hud->labelText());
  }
  return texts;
}

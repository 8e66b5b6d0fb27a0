/*
 * Builds tab bar items and looks up the title attributes set for each state.
 */
#include "platform/ui/UITabBarItem.h"

std::shared_ptr<UITabBarItem> UITabBarItem::create(const std::string& title, std::shared_ptr<UIImage> image,
                                                   std::shared_ptr<UIImage> selectedImage) {
  auto item = std::make_shared<UITabBarItem>();
  item->title_ = title;
  item->image_ = std::move(image);
  item->selectedImage_ = std::move(selectedImage);
  return item;
}

// A state that was never set gives no value rather than another state's attributes, so the caller
// picks its own default.
std::optional<TextAttributes> UITabBarItem::titleTextAttributes(UIControlState state) const {
  const auto found = titleTextAttributes_.find(state);
  if (found == titleTextAttributes_.end()) return std::nullopt;
  return found->second;
}

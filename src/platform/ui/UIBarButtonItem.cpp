/*
 * Holds the items of a navigation bar and the appearance they start from. The three factories fill
 * in a custom view, a title with style and action, or a space kind on an item whose constructor
 * copies the shared appearance into looks_. Per-item looks are read and written on that copy, so
 * changing or resetting the shared appearance afterwards leaves existing items as they are.
 */
#include "platform/ui/UIBarButtonItem.h"

void UIBarButtonItemAppearance::setBackButtonBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state,
                                                             UIBarMetrics /*metrics*/) {
  // The metrics are ignored, so each state holds a single image and a later call for the same
  // state replaces it.
  backButtonBackgroundImages[state] = std::move(image);
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::createWithCustomView(std::shared_ptr<UIView> view) {
  auto item = std::make_shared<UIBarButtonItem>();
  item->customView_ = std::move(view);
  return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::createWithTitle(const std::string& title, UIBarButtonItemStyle style,
                                                                  Action action) {
  auto item = std::make_shared<UIBarButtonItem>();
  item->title_ = title;
  item->style_ = style;
  item->action_ = std::move(action);
  return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::createWithSystemItem(UIBarButtonSystemItem systemItem,
                                                                       Action action) {
  auto item = std::make_shared<UIBarButtonItem>();
  item->systemItem_ = systemItem;
  item->action_ = std::move(action);
  return item;
}

// Copied here, so items made before a later appearance change keep the old values.
UIBarButtonItem::UIBarButtonItem() : looks_(appearance()) {}

void UIBarButtonItem::sendAction() {
  // A disabled item or one without an action ignores the tap.
  if (enabled_ && action_) action_(*this);
}

std::optional<TextAttributes> UIBarButtonItem::titleTextAttributes(UIControlState state) const {
  const auto found = looks_.titleTextAttributes.find(state);
  // A state with no entry gives nothing; there is no fallback to the normal state.
  if (found == looks_.titleTextAttributes.end()) return std::nullopt;
  return found->second;
}

void UIBarButtonItem::setTitleTextAttributes(const TextAttributes& attributes, UIControlState state) {
  looks_.setTitleTextAttributes(attributes, state);
}

std::shared_ptr<UIImage> UIBarButtonItem::backButtonBackgroundImage(UIControlState state) const {
  const auto found = looks_.backButtonBackgroundImages.find(state);
  return found == looks_.backButtonBackgroundImages.end() ? nullptr : found->second;
}

void UIBarButtonItem::setBackButtonBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state,
                                                   UIBarMetrics metrics) {
  looks_.setBackButtonBackgroundImage(std::move(image), state, metrics);
}

UIBarButtonItemAppearance& UIBarButtonItem::appearance() {
  static UIBarButtonItemAppearance shared;
  return shared;
}

// Existing items keep their own copies; only items made afterwards start blank.
void UIBarButtonItem::resetAppearance() { appearance() = {}; }

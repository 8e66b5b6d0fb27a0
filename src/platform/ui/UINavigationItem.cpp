/*
 * Every setter stores its value and then calls the change handler, if one is set, so the bar
 * showing this item rebuilds at once. The single-item setters wrap a non-null item in a list of
 * one and clear the list on null.
 */
#include "platform/ui/UINavigationItem.h"

void UINavigationItem::setTitle(const std::string& title) {
  title_ = title;
  notifyChange();
}

void UINavigationItem::setTitleView(std::shared_ptr<UIView> view) {
  titleView_ = std::move(view);
  notifyChange();
}

void UINavigationItem::setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item) {
  setLeftBarButtonItems(item ? Items{std::move(item)} : Items{});
}

void UINavigationItem::setLeftBarButtonItems(Items items) {
  left_ = std::move(items);
  notifyChange();
}

void UINavigationItem::setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item) {
  setRightBarButtonItems(item ? Items{std::move(item)} : Items{});
}

void UINavigationItem::setRightBarButtonItems(Items items) {
  right_ = std::move(items);
  notifyChange();
}

void UINavigationItem::setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item) {
  backItem_ = std::move(item);
  notifyChange();
}

void UINavigationItem::setHidesBackButton(bool hides) {
  hidesBackButton_ = hides;
  notifyChange();
}

void UINavigationItem::notifyChange() const {
  if (changed_) changed_();
}

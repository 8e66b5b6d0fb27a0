#include "platform/ui/UITabBar.h"

UITabBarButton::UITabBarButton(std::shared_ptr<UITabBarItem> item, const CGRect& frame)
    : UIControl(frame), item_(std::move(item)) {}

std::string UITabBarButton::dumpDescription() const {
  std::string description = "\"" + item_->title() + "\"";
  const auto& image = isSelected() ? item_->selectedImage() : item_->image();
  if (image) description += " image=" + image->description();
  if (item_->badgeValue()) description += " badge=" + *item_->badgeValue();
  const std::string state = UIControl::dumpDescription();
  return state.empty() ? description : description + " " + state;
}

std::shared_ptr<UITabBar> UITabBar::create(const CGRect& frame) { return std::make_shared<UITabBar>(frame); }

UITabBar::UITabBar(const CGRect& frame) : UIView(frame) {}

void UITabBar::setItems(Items items) {
  for (const auto& button : buttons_) button->removeFromSuperview();
  buttons_.clear();
  items_ = std::move(items);
  for (size_t index = 0; index < items_.size(); ++index) {
    auto button = std::make_shared<UITabBarButton>(items_[index], CGRect{});
    button->addTarget(UIControlEventTouchUpInside, [this, index](UIControl&) {
      // The bar owns its buttons, so it outlives their actions.
      if (onSelect_) onSelect_(index);
    });
    addSubview(button);
    buttons_.push_back(std::move(button));
  }
  setSelectedIndex(selected_);
  layoutSubviews();
}

std::shared_ptr<UITabBarItem> UITabBar::selectedItem() const {
  return selected_ < items_.size() ? items_[selected_] : nullptr;
}

void UITabBar::setSelectedIndex(size_t index) {
  selected_ = index;
  for (size_t at = 0; at < buttons_.size(); ++at) buttons_[at]->setSelected(at == index);
}

void UITabBar::layoutSubviews() {
  UIView::layoutSubviews();
  if (buttons_.empty()) return;
  const CGSize size = bounds().size;
  const CGFloat width = size.width / static_cast<CGFloat>(buttons_.size());
  for (size_t index = 0; index < buttons_.size(); ++index) {
    buttons_[index]->setFrame({{width * static_cast<CGFloat>(index), 0}, {width, size.height}});
  }
}

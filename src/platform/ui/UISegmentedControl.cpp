#include "platform/ui/UISegmentedControl.h"

#include <algorithm>

namespace {

constexpr CGFloat kMinimumSegmentWidth = 40;

}  // namespace

std::shared_ptr<UISegmentedControl> UISegmentedControl::initWithItems(const std::vector<std::string>& items) {
  auto control = std::make_shared<UISegmentedControl>();
  for (const auto& item : items) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setTitle(item, UIControlStateNormal);
    const long index = control->numberOfSegments();
    button->addTarget<UISegmentedControl>(control, UIControlEventTouchUpInside,
                                          [index](UISegmentedControl& owner, UIControl&) { owner.tapSegment(index); });
    control->addSubview(button);
    control->segments_.push_back({button, 0});
  }
  return control;
}

std::string UISegmentedControl::titleForSegmentAtIndex(long index) const {
  if (index < 0 || index >= numberOfSegments()) return {};
  return segments_[static_cast<size_t>(index)].button->titleForState(UIControlStateNormal).value_or("");
}

void UISegmentedControl::setSelectedSegmentIndex(long index) {
  selected_ = index >= 0 && index < numberOfSegments() ? index : kNoSegment;
  showSelection();
}

void UISegmentedControl::setWidth(CGFloat width, long segment) {
  if (segment < 0 || segment >= numberOfSegments()) return;
  segments_[static_cast<size_t>(segment)].width = std::max<CGFloat>(0, width);
  setNeedsLayout();
}

CGFloat UISegmentedControl::widthForSegmentAtIndex(long segment) const {
  if (segment < 0 || segment >= numberOfSegments()) return 0;
  return segments_[static_cast<size_t>(segment)].width;
}

void UISegmentedControl::tapSegment(long index) {
  if (!isEnabled() || index < 0 || index >= numberOfSegments() || index == selected_) return;
  const auto keep = weak_from_this().lock();
  selected_ = index;
  showSelection();
  sendActionsForControlEvents(UIControlEventValueChanged);
}

void UISegmentedControl::showSelection() {
  for (size_t index = 0; index < segments_.size(); ++index) {
    segments_[index].button->setSelected(static_cast<long>(index) == selected_);
  }
}

void UISegmentedControl::layoutSubviews() {
  UIControl::layoutSubviews();
  CGFloat fixed = 0;
  long shared = 0;
  for (const auto& segment : segments_) {
    fixed += segment.width;
    if (segment.width == 0) ++shared;
  }
  const CGSize size = bounds().size;
  const CGFloat share = shared > 0 ? std::max<CGFloat>(0, size.width - fixed) / static_cast<CGFloat>(shared) : 0;
  CGFloat x = 0;
  for (const auto& segment : segments_) {
    const CGFloat width = segment.width > 0 ? segment.width : share;
    segment.button->setFrame(CGRect::make(x, 0, width, size.height));
    x += width;
  }
}

CGSize UISegmentedControl::intrinsicContentSize() const {
  CGFloat width = 0;
  for (const auto& segment : segments_) width += segment.width > 0 ? segment.width : kMinimumSegmentWidth;
  return {width, kHeight};
}

/*
 * Keeps the titles, the segment buttons and the indicator in step. setSectionTitles rebuilds one
 * button per title, tagged with its index and wired to tapSegment. showSelection restyles every
 * title with normal or selected attributes and lays out at once. layoutSubviews places the
 * segments side by side at segmentWidth_ and fits the indicator under the selected title. Geometry
 * setters only mark layout as needed, while selection and attribute setters lay out immediately.
 */
#include "platform/ui/FixedWidthSegmentedControl.h"

#include <algorithm>

#include "platform/foundation/SharedFrom.h"
#include "platform/ui/UILabel.h"

std::shared_ptr<FixedWidthSegmentedControl> FixedWidthSegmentedControl::create(const CGRect& frame) {
  auto control = std::make_shared<FixedWidthSegmentedControl>(frame);
  // Added here once, so that every segment later inserted below it is drawn under the bar.
  control->addSubview(control->indicator_);
  return control;
}

FixedWidthSegmentedControl::FixedWidthSegmentedControl(const CGRect& frame)
    : UIControl(frame), indicator_(UIView::create()) {
  // The bar takes no touches, so taps reach the segment button beneath it.
  indicator_->setUserInteractionEnabled(false);
}

void FixedWidthSegmentedControl::setSectionTitles(std::vector<std::string> titles) {
  sectionTitles_ = std::move(titles);
  const long count = static_cast<long>(sectionTitles_.size());
  // For example, index 3 with two new titles becomes 0, while index 1 stays. A negative index is
  // kept as it is.
  if (selectedSegmentIndex_ >= count) selectedSegmentIndex_ = 0;
  rebuildSegments();
}

void FixedWidthSegmentedControl::setSegmentWidth(CGFloat width) {
  segmentWidth_ = width;
  setNeedsLayout();
}

void FixedWidthSegmentedControl::setSelectedSegmentIndex(long index) {
  // There is no range check and no ValueChanged here; an index out of range selects no title and
  // hides the indicator at layout.
  selectedSegmentIndex_ = index;
  showSelection();
}

void FixedWidthSegmentedControl::setSelectionIndicatorHeight(CGFloat height) {
  indicatorHeight_ = height;
  setNeedsLayout();
}

void FixedWidthSegmentedControl::setSelectionIndicatorColor(UIColor color) {
  indicatorColor_ = color;
  indicator_->setBackgroundColor(color);
}

void FixedWidthSegmentedControl::setSelectionIndicatorEdgeInsets(UIEdgeInsets insets) {
  indicatorInsets_ = insets;
  setNeedsLayout();
}

void FixedWidthSegmentedControl::setTitleTextAttributes(TextAttributes attributes) {
  titleAttributes_ = std::move(attributes);
  showSelection();
}

void FixedWidthSegmentedControl::setSelectedTitleTextAttributes(TextAttributes attributes) {
  selectedTitleAttributes_ = std::move(attributes);
  showSelection();
}

void FixedWidthSegmentedControl::rebuildSegments() {
  // The old buttons leave the view tree before the list drops them.
  for (const auto& segment : segments_) segment->removeFromSuperview();
  segments_.clear();
  const auto self = sharedFrom(this);
  for (size_t index = 0; index < sectionTitles_.size(); ++index) {
    auto segment = UIButton::buttonWithType(UIButtonType::Custom);
    segment->setTitle(sectionTitles_[index], UIControlStateNormal);
    segment->setTag(static_cast<long>(index));
    segment->addTarget<FixedWidthSegmentedControl>(
        self, UIControlEventTouchUpInside,
        [](FixedWidthSegmentedControl& control, UIControl& sender) { control.tapSegment(sender.tag()); });
    insertSubviewBelowSubview(segment, indicator_);
    segments_.push_back(std::move(segment));
  }
  // New segments take the title attributes set before them.
  showSelection();
}

void FixedWidthSegmentedControl::tapSegment(long index) {
  // Out-of-range taps, and taps on the selected segment, send no event.
  if (index < 0 || index >= static_cast<long>(segments_.size()) || index == selectedSegmentIndex_) return;
  setSelectedSegmentIndex(index);
  // Sent after the index changes, so targets read the new selection.
  sendActionsForControlEvents(UIControlEventValueChanged);
}

void FixedWidthSegmentedControl::showSelection() {
  for (size_t index = 0; index < segments_.size(); ++index) {
    const bool selected = static_cast<long>(index) == selectedSegmentIndex_;
    const TextAttributes& attributes = selected ? selectedTitleAttributes_ : titleAttributes_;
    const auto& segment = segments_[index];
    segment->setTitleColor(attributes.foregroundColor, UIControlStateNormal);
    // Without a font in the attributes, the label keeps its current font.
    if (attributes.font) segment->titleLabel()->setFont(*attributes.font);
  }
  indicator_->setBackgroundColor(indicatorColor_);
  setNeedsLayout();
  // Laid out at once, so the indicator moves in the same call that changes the selection.
  layoutIfNeeded();
}

void FixedWidthSegmentedControl::layoutSubviews() {
  UIControl::layoutSubviews();
  const CGFloat height = bounds().size.height;
  for (size_t index = 0; index < segments_.size(); ++index) {
    // Segments sit side by side from x 0, whatever the bounds' width. For example, at width 100
    // the third segment spans 200 to 300.
    segments_[index]->setFrame(CGRect::make(segmentWidth_ * static_cast<CGFloat>(index), 0, segmentWidth_, height));
  }
  const long selected = selectedSegmentIndex_;
  const bool shows = selected >= 0 && selected < static_cast<long>(segments_.size());
  indicator_->setHidden(!shows);
  if (!shows) return;
  // The bar runs under the title, widened or narrowed by the insets.
  const auto& segment = segments_[static_cast<size_t>(selected)];
  // The title's width is capped at the segment's width.
  const CGFloat titleWidth = std::min(segment->titleLabel()->sizeThatFits({segmentWidth_, height}).width, segmentWidth_);
  // The title is centred. For example, at width 100 a 60-wide title starts at minX + 20, and
  // insets of 5 and 5 give a 50-wide bar starting at minX + 25.
  const CGFloat titleX = segment->frame().minX() + (segmentWidth_ - titleWidth) / 2;
  indicator_->setFrame(CGRect::make(titleX + indicatorInsets_.left, height - indicatorHeight_,
                                    titleWidth - indicatorInsets_.left - indicatorInsets_.right, indicatorHeight_));
}

std::string FixedWidthSegmentedControl::dumpDescription() const {
  return "selected " + std::to_string(selectedSegmentIndex_);
}

// Only the buttons are dumped; the indicator is left out.
std::vector<std::shared_ptr<UIView>> FixedWidthSegmentedControl::dumpedSubviews() const {
  return {segments_.begin(), segments_.end()};
}

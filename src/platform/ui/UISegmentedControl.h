#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIControl.h"

// A row of segments, one selected. Setting the index from code is silent; a person's tap on
// another segment selects it, then sends ValueChanged. Each segment is a button of its own, so a
// tap finds it by hit-testing and its title shows in the dump.
class UISegmentedControl : public UIControl {
 public:
  static constexpr long kNoSegment = -1;
  static constexpr CGFloat kHeight = 29;

  static std::shared_ptr<UISegmentedControl> initWithItems(const std::vector<std::string>& items);
  UISegmentedControl() = default;

  long numberOfSegments() const { return static_cast<long>(segments_.size()); }
  std::string titleForSegmentAtIndex(long index) const;
  long selectedSegmentIndex() const { return selected_; }
  // kNoSegment or an index out of range selects nothing.
  void setSelectedSegmentIndex(long index);
  // 0 shares the width left over evenly.
  void setWidth(CGFloat width, long segment);
  CGFloat widthForSegmentAtIndex(long segment) const;
  std::optional<UIColor> tintColor() const { return tint_; }
  void setTintColor(std::optional<UIColor> color) { tint_ = color; }

  // Test API: a person taps the segment.
  void tapSegment(long index);

  void layoutSubviews() override;
  CGSize intrinsicContentSize() const override;

 private:
  struct Segment {
    std::shared_ptr<UIButton> button;
    CGFloat width = 0;
  };

  void showSelection();

  std::vector<Segment> segments_;
  long selected_ = kNoSegment;
  std::optional<UIColor> tint_;
};

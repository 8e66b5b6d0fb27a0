#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIColor.h"
#include "platform/ui/UIControl.h"

class UIButton;

// A row of titled segments, one of them selected. Selecting from code is silent; a user's tap on
// another segment selects it and then sends ValueChanged. The segments sit in the control's first
// subview, laid out side by side (equal shares of the width, or the widths set per segment);
// other subviews the app adds (a badge) stay where it put them, above the segments. Drawn in the
// tint (the system's blue unless set): a rounded outline with lines between the segments, the
// selected segment filled, the titles in the tint and the selected one cut out of the fill, showing
// what lies behind the control.
class UISegmentedControl : public UIControl {
 public:
  static constexpr long kNoSegment = -1;
  // The system control's standard height.
  static constexpr CGFloat kHeight = 29;

  static std::shared_ptr<UISegmentedControl> create(const std::vector<std::string>& items);
  explicit UISegmentedControl(const std::vector<std::string>& items);

  long numberOfSegments() const { return static_cast<long>(titles_.size()); }
  std::optional<std::string> titleForSegmentAtIndex(long segment) const;
  // An index outside the segments selects none.
  long selectedSegmentIndex() const { return selected_; }
  void setSelectedSegmentIndex(long segment);
  // 0 gives the segment its share of what the fixed widths leave.
  void setWidthForSegmentAtIndex(CGFloat width, long segment);
  CGFloat widthForSegmentAtIndex(long segment) const;
  std::optional<UIColor> tintColor() const { return tintColor_; }
  void setTintColor(std::optional<UIColor> color);
  // The segment's own view, which a tap reaches; null outside the segments.
  std::shared_ptr<UIButton> segmentAtIndex(long segment) const;

  // Simulated input: a tap on the segment (see ViewDriver for taps by point).
  void tapSegment(long segment);

  void layoutSubviews() override;
  std::string dumpDescription() const override;
  void draw(Canvas& canvas) const override;

 private:
  // Makes the segment views once the control has an owner, so that they can reach it.
  void buildSegments();
  void showSelection();
  UIColor tint() const;
  void knockOutTitle(Canvas& canvas, UIButton& segment) const;

  std::vector<std::string> titles_;
  std::map<long, CGFloat> widths_;
  long selected_ = kNoSegment;
  std::optional<UIColor> tintColor_;
  std::shared_ptr<UIView> segmentRow_;
  std::vector<std::shared_ptr<UIButton>> segments_;
};

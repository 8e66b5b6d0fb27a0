#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TextAttributes.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIControl.h"

// A row of text segments of one fixed width with a selection indicator bar under the selected
// one. Each segment is a button, so a person taps it by its title; a tap on another segment than
// the selected one selects it and sends ValueChanged. Setting the titles or the index from code is
// silent; new titles keep the index while it is still in range and fall back to 0 otherwise.
// Every title shows the title attributes, the selected one the selected attributes, whether they
// were set before or after the titles.
class FixedWidthSegmentedControl : public UIControl {
 public:
  static std::shared_ptr<FixedWidthSegmentedControl> create(const CGRect& frame = {});
  explicit FixedWidthSegmentedControl(const CGRect& frame = {});

  const std::vector<std::string>& sectionTitles() const { return sectionTitles_; }
  void setSectionTitles(std::vector<std::string> titles);
  CGFloat segmentWidth() const { return segmentWidth_; }
  void setSegmentWidth(CGFloat width);
  long selectedSegmentIndex() const { return selectedSegmentIndex_; }
  void setSelectedSegmentIndex(long index);

  CGFloat selectionIndicatorHeight() const { return indicatorHeight_; }
  void setSelectionIndicatorHeight(CGFloat height);
  UIColor selectionIndicatorColor() const { return indicatorColor_; }
  void setSelectionIndicatorColor(UIColor color);
  // Left and right widen (negative) or narrow the bar against the title's own width.
  UIEdgeInsets selectionIndicatorEdgeInsets() const { return indicatorInsets_; }
  void setSelectionIndicatorEdgeInsets(UIEdgeInsets insets);
  const TextAttributes& titleTextAttributes() const { return titleAttributes_; }
  void setTitleTextAttributes(TextAttributes attributes);
  const TextAttributes& selectedTitleTextAttributes() const { return selectedTitleAttributes_; }
  void setSelectedTitleTextAttributes(TextAttributes attributes);

  // The segment buttons, in order, and the indicator bar.
  const std::vector<std::shared_ptr<UIButton>>& segments() const { return segments_; }
  const std::shared_ptr<UIView>& selectionIndicator() const { return indicator_; }

  // Test API: a person taps the segment.
  void tapSegment(long index);

  void layoutSubviews() override;
  std::string dumpDescription() const override;
  std::vector<std::shared_ptr<UIView>> dumpedSubviews() const override;

 private:
  void rebuildSegments();
  void showSelection();

  std::vector<std::string> sectionTitles_;
  std::vector<std::shared_ptr<UIButton>> segments_;
  std::shared_ptr<UIView> indicator_;
  CGFloat segmentWidth_ = 100;
  long selectedSegmentIndex_ = 0;
  CGFloat indicatorHeight_ = 5;
  UIColor indicatorColor_ = UIColor::colorWithRed(52 / 255.0, 181 / 255.0, 229 / 255.0, 1);
  UIEdgeInsets indicatorInsets_{};
  TextAttributes titleAttributes_;
  TextAttributes selectedTitleAttributes_;
};

#pragma once

#include <memory>

#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/UIView.h"

class CornersLayer;

// The play/cache row of the detail screen: the tabs "播 放" and "下 载" (only "播 放" in review
// mode), each 130 points wide and centred, and the caret under the selected one.
class DetailMethodBar : public UIView {
 public:
  static constexpr CGFloat kHeight = 40;
  static constexpr CGFloat kSegmentWidth = 130;

  static std::shared_ptr<DetailMethodBar> create(bool inReview);
  explicit DetailMethodBar(bool inReview);

  // The caret moves under the selected tab.
  void moveCaret();
  // The cache tab is selected.
  bool caches() const { return segMethod_->selectedSegmentIndex() != 0; }

  const std::shared_ptr<UISegmentedControl>& seg_method() const { return segMethod_; }
  const std::shared_ptr<CornersLayer>& cornersLayer() const { return cornersLayer_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<UISegmentedControl> segMethod_;
  std::shared_ptr<CornersLayer> cornersLayer_;
};

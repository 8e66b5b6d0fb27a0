#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIColor.h"
#include "platform/ui/UIView.h"

// A thin bar filled to its progress, which stays within 0...1 (NaN counts as 0): the track tint
// across its bounds, the progress tint over the part done, from the left.
class UIProgressView : public UIView {
 public:
  static constexpr CGFloat kBarHeight = 2;

  static std::shared_ptr<UIProgressView> create(const CGRect& frame = {});
  explicit UIProgressView(const CGRect& frame = {});

  float progress() const { return progress_; }
  // No animation runs: an animated change takes its value at once.
  void setProgress(float progress, bool animated = false);

  CGSize intrinsicContentSize() const override { return {UIViewNoIntrinsicMetric, kBarHeight}; }
  UIColor progressTintColor() const { return progressTint_; }
  void setProgressTintColor(UIColor color);
  UIColor trackTintColor() const { return trackTint_; }
  void setTrackTintColor(UIColor color);

  std::string dumpDescription() const override;
  void draw(Canvas& canvas) const override;

 private:
  float progress_ = 0;
  // The system's blue and grey.
  UIColor progressTint_ = UIColor::colorWithRed(0, 122 / 255.0, 1, 1);
  UIColor trackTint_ = UIColor::colorWithWhite(183 / 255.0, 1);
};

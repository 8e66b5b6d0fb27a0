#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIView.h"

// A thin bar filled to its progress, which stays within 0...1 (NaN counts as 0).
class UIProgressView : public UIView {
 public:
  static constexpr CGFloat kBarHeight = 2;

  static std::shared_ptr<UIProgressView> create(const CGRect& frame = {});
  explicit UIProgressView(const CGRect& frame = {});

  float progress() const { return progress_; }
  // Nothing is drawn, so an animated change takes its value at once.
  void setProgress(float progress, bool animated = false);

  CGSize intrinsicContentSize() const override { return {UIViewNoIntrinsicMetric, kBarHeight}; }
  std::string dumpDescription() const override;

 private:
  float progress_ = 0;
};

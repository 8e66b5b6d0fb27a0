#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIView.h"

// A thin bar that shows a fraction, kept within 0...1.
class UIProgressView : public UIView {
 public:
  static std::shared_ptr<UIProgressView> create(const CGRect& frame = {});
  explicit UIProgressView(const CGRect& frame = {});

  float progress() const { return progress_; }
  // Nothing is drawn, so an animated change takes its value at once.
  void setProgress(float progress, bool animated);

  std::string dumpDescription() const override;

 private:
  float progress_ = 0;
};

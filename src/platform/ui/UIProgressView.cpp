#include "platform/ui/UIProgressView.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<UIProgressView> UIProgressView::create(const CGRect& frame) {
  return std::make_shared<UIProgressView>(frame);
}

UIProgressView::UIProgressView(const CGRect& frame) : UIView(frame) {}

void UIProgressView::setProgress(float progress, bool /*animated*/) {
  progress_ = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
}

std::string UIProgressView::dumpDescription() const {
  return std::to_string(static_cast<int>(std::lround(progress_ * 100))) + "%";
}

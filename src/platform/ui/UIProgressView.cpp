/*
 * Holds a progress fraction within 0...1 and draws it as a track filled from the left by that
 * fraction. The animated flag is ignored, and every setter marks the view for redrawing.
 */
#include "platform/ui/UIProgressView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/render/Canvas.h"

std::shared_ptr<UIProgressView> UIProgressView::create(const CGRect& frame) {
  return std::make_shared<UIProgressView>(frame);
}

UIProgressView::UIProgressView(const CGRect& frame) : UIView(frame) {}

void UIProgressView::setProgress(float progress, bool /*animated*/) {
  // NaN becomes 0 and other values are clamped, so 1.5 becomes 1 and -0.2 becomes 0.
  progress_ = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
  setNeedsDisplay();
}

void UIProgressView::setProgressTintColor(UIColor color) {
  progressTint_ = color;
  setNeedsDisplay();
}

void UIProgressView::setTrackTintColor(UIColor color) {
  trackTint_ = color;
  setNeedsDisplay();
}

std::string UIProgressView::dumpDescription() const {
  // Rounds to the nearest whole percent: 0.456 reads as "46%".
  return std::to_string(static_cast<int>(std::lround(progress_ * 100))) + "%";
}

void UIProgressView::draw(Canvas& canvas) const {
  const CGRect area = bounds();
  canvas.fillRect(area, trackTint_);
  canvas.fillRect(CGRect::make(area.minX(), area.minY(), area.width() * static_cast<CGFloat>(progress_), area.height()),
                  progressTint_);
}

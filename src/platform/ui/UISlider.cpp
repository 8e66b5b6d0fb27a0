/*
 * Keeps a clamped value and the track and thumb looks, and turns a simulated drag into control
 * events. touchDown highlights the slider, touchMoved acts only while it is highlighted, and
 * touchUp clears the highlight, so moves and lifts before a touchDown, or on a disabled slider,
 * fire nothing. draw splits the track at the thumb's centre, which thumbCentreX derives from the
 * value and the thumb's width.
 */
#include "platform/ui/UISlider.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Format.h"
#include "platform/ui/render/Canvas.h"

namespace {

constexpr CGFloat kTrackHeight = 2;
constexpr CGFloat kThumbSide = 28;

}  // namespace

std::shared_ptr<UISlider> UISlider::create(const CGRect& frame) { return std::make_shared<UISlider>(frame); }

void UISlider::setValue(float value) {
  // Example: 1.7 becomes 1 and -0.2 becomes 0; NaN would pass through clamp unchanged, so it is
  // caught first.
  value_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
  setNeedsDisplay();
}

void UISlider::setThumbImage(std::shared_ptr<UIImage> image, UIControlState state) {
  (state & UIControlStateHighlighted ? thumbHighlighted_ : thumbNormal_) = std::move(image);
  setNeedsDisplay();
}

void UISlider::setMinimumTrackTintColor(UIColor color) {
  minimumTrackTint_ = color;
  setNeedsDisplay();
}

void UISlider::setMaximumTrackTintColor(UIColor color) {
  maximumTrackTint_ = color;
  setNeedsDisplay();
}

void UISlider::setMinimumTrackImage(std::shared_ptr<UIImage> image) {
  minimumTrackImage_ = std::move(image);
  setNeedsDisplay();
}

void UISlider::setMaximumTrackImage(std::shared_ptr<UIImage> image) {
  maximumTrackImage_ = std::move(image);
  setNeedsDisplay();
}

std::shared_ptr<UIImage> UISlider::thumbImageForState(UIControlState state) const {
  // Without a highlighted image, the normal one serves every state.
  if (state & UIControlStateHighlighted && thumbHighlighted_) return thumbHighlighted_;
  return thumbNormal_;
}

void UISlider::touchDown() {
  if (!isEnabled()) return;
  setHighlighted(true);
  sendActionsForControlEvents(UIControlEventTouchDown);
}

void UISlider::touchMoved(float value) {
  if (!isHighlighted()) return;
  setValue(value);
  // ValueChanged is sent on every move, even a move to the same value.
  sendActionsForControlEvents(UIControlEventValueChanged);
}

void UISlider::touchUp(bool inside) {
  if (!isHighlighted()) return;
  setHighlighted(false);
  sendActionsForControlEvents(inside ? UIControlEventTouchUpInside : UIControlEventTouchUpOutside);
}

void UISlider::drag(const std::vector<float>& values, bool endInside) {
  touchDown();
  for (const float value : values) touchMoved(value);
  touchUp(endInside);
}

std::string UISlider::dumpDescription() const { return format("value %.2f", static_cast<double>(value_)); }

CGFloat UISlider::thumbCentreX(CGFloat thumbWidth) const {
  const CGRect area = bounds();
  const CGFloat travel = std::max<CGFloat>(0, area.width() - thumbWidth);
  // Example: 200 wide, 28-point thumb, value 0.5: travel 172, centre 14 + 86 = 100; values 0 and 1
  // give 14 and 186. A slider narrower than the thumb has no travel and centres the thumb.
  return area.minX() + std::min(thumbWidth, area.width()) / 2 + travel * static_cast<CGFloat>(value_);
}

void UISlider::draw(Canvas& canvas) const {
  const CGRect area = bounds();
  const auto thumbImage = thumbImageForState(state());
  // An image of zero width counts as none, and the default 28-point square is used.
  const CGSize thumb = thumbImage && thumbImage->size().width > 0 ? thumbImage->size() : CGSize{kThumbSide, kThumbSide};
  const CGFloat split = thumbCentreX(thumb.width);
  const CGFloat trackY = area.midY() - kTrackHeight / 2;
  const auto drawPart = [&](const CGRect& part, const std::shared_ptr<UIImage>& image, const UIColor& tint) {
    if (image) {
      canvas.drawImage(*image, part);
    } else {
      canvas.fillRoundedRect(part, kTrackHeight / 2, tint);
    }
  };
  // A part with an image has the image stretched into its rectangle; the minimum part ends exactly
  // where the maximum part begins.
  drawPart(CGRect::make(area.minX(), trackY, split - area.minX(), kTrackHeight), minimumTrackImage_, minimumTrackTint_);
  drawPart(CGRect::make(split, trackY, area.maxX() - split, kTrackHeight), maximumTrackImage_, maximumTrackTint_);
  const CGRect thumbRect = CGRect::make(split - thumb.width / 2, area.midY() - thumb.height / 2, thumb.width, thumb.height);
  if (thumbImage && thumbImage->size().width > 0) {
    canvas.drawImage(*thumbImage, thumbRect);
    return;
  }
  // The default thumb is a white circle with a faint edge.
  canvas.fillEllipse(thumbRect, UIColor::whiteColor());
  canvas.strokeRoundedRect(thumbRect, thumb.width / 2, 0.5, UIColor::colorWithWhite(0, 0.2));
}

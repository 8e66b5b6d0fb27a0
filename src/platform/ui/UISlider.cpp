#include "platform/ui/UISlider.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Format.h"

std::shared_ptr<UISlider> UISlider::create(const CGRect& frame) { return std::make_shared<UISlider>(frame); }

void UISlider::setValue(float value) { value_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

void UISlider::setThumbImage(std::shared_ptr<UIImage> image, UIControlState state) {
  (state & UIControlStateHighlighted ? thumbHighlighted_ : thumbNormal_) = std::move(image);
}

std::shared_ptr<UIImage> UISlider::thumbImageForState(UIControlState state) const {
  if (state & UIControlStateHighlighted && thumbHighlighted_) return thumbHighlighted_;
  return thumbNormal_;
}

void UISlider::drag(const std::vector<float>& values, bool endInside) {
  if (!isEnabled()) return;
  setHighlighted(true);
  sendActionsForControlEvents(UIControlEventTouchDown);
  for (const float value : values) {
    setValue(value);
    sendActionsForControlEvents(UIControlEventValueChanged);
  }
  setHighlighted(false);
  sendActionsForControlEvents(endInside ? UIControlEventTouchUpInside : UIControlEventTouchUpOutside);
}

std::string UISlider::dumpDescription() const { return format("value %.2f", static_cast<double>(value_)); }

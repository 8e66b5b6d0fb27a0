/*
 * Holds the on value and the on tint, flips the value on a simulated tap after the base control's
 * touch events, and draws a fixed-size track and knob centred in its bounds.
 */
#include "platform/ui/UISwitch.h"

#include <algorithm>

#include "platform/ui/render/Canvas.h"

std::shared_ptr<UISwitch> UISwitch::create(const CGRect& frame) { return std::make_shared<UISwitch>(frame); }

UISwitch::UISwitch(const CGRect& frame) : UIControl(frame) {}

void UISwitch::setOn(bool on, bool /*animated*/) {
  on_ = on;
  setNeedsDisplay();
}

void UISwitch::setOnTintColor(UIColor color) {
  onTint_ = color;
  setNeedsDisplay();
}

void UISwitch::touchUpInside() {
  if (!isEnabled()) return;
  // lock gives null instead of throwing when no shared_ptr owns the switch; otherwise it keeps the
  // switch alive while the actions run.
  const auto keep = weak_from_this().lock();
  UIControl::touchUpInside();
  // The flip comes after the base tap events and before ValueChanged, so TouchUpInside handlers
  // still see the old value.
  on_ = !on_;
  setNeedsDisplay();
  sendActionsForControlEvents(UIControlEventValueChanged);
}

std::string UISwitch::dumpDescription() const {
  return std::string(on_ ? "[on]" : "[off]") + UIControl::dumpDescription();
}

void UISwitch::draw(Canvas& canvas) const {
  // The switch keeps its own size, centred in whatever frame it was given.
  const CGRect area = bounds();
  const CGRect track = CGRect::make(area.midX() - kSize.width / 2, area.midY() - kSize.height / 2, kSize.width,
                                    kSize.height);
  const CGFloat radius = track.height() / 2;
  const UIColor edge = UIColor::colorWithWhite(0.9, 1);
  if (on_) {
    canvas.fillRoundedRect(track, radius, onTint_);
  } else {
    canvas.fillRoundedRect(track, radius, UIColor::whiteColor());
    canvas.strokeRoundedRect(track, radius, 1.5, edge);
  }
  constexpr CGFloat kInset = 2;
  // With the 31-point height the knob is 27 points, 2 points in from the track's top and from one
  // end.
  const CGFloat knob = track.height() - 2 * kInset;
  const CGFloat knobX = on_ ? track.maxX() - kInset - knob : track.minX() + kInset;
  const CGRect knobRect = CGRect::make(knobX, track.minY() + kInset, knob, knob);
  canvas.fillEllipse(knobRect, UIColor::whiteColor());
  canvas.strokeRoundedRect(knobRect, knob / 2, 0.5, edge);
  // A disabled switch is washed with half-transparent white over both track and knob.
  if (!isEnabled()) canvas.fillRoundedRect(track, radius, UIColor::colorWithWhite(1, 0.5));
}

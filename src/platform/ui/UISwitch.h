#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIColor.h"
#include "platform/ui/UIControl.h"

// An on/off switch of the system's fixed size. Setting the value from code is silent, so a row
// filled from stored values writes nothing back; a person's tap flips the value first, then sends
// ValueChanged, so the action reads the new value. Drawn as a rounded track, filled with the on
// tint while on, and a white knob at the end the value names.
class UISwitch : public UIControl {
 public:
  static constexpr CGSize kSize{51, 31};

  static std::shared_ptr<UISwitch> create(const CGRect& frame = {});
  explicit UISwitch(const CGRect& frame = {});

  bool isOn() const { return on_; }
  void setOn(bool on, bool animated = false);
  UIColor onTintColor() const { return onTint_; }
  void setOnTintColor(UIColor color);

  // A tap: TouchDown and TouchUpInside, then the flip and ValueChanged; nothing when disabled.
  void touchUpInside() override;
  // Test API: a person flips the switch.
  void toggle() { touchUpInside(); }

  CGSize intrinsicContentSize() const override { return kSize; }
  std::string dumpDescription() const override;
  void draw(Canvas& canvas) const override;

 private:
  void stateDidChange() override { setNeedsDisplay(); }

  bool on_ = false;
  // The system's green.
  UIColor onTint_ = UIColor::colorWithRed(76 / 255.0, 217 / 255.0, 100 / 255.0, 1);
};

#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIControl.h"

// An on/off switch of the system's fixed size. Setting the value from code is silent, so a row
// filled from stored values writes nothing back; a person's tap flips the value first, then sends
// ValueChanged, so the action reads the new value.
class UISwitch : public UIControl {
 public:
  static constexpr CGSize kSize{51, 31};

  static std::shared_ptr<UISwitch> create(const CGRect& frame = {});
  explicit UISwitch(const CGRect& frame = {});

  bool isOn() const { return on_; }
  void setOn(bool on, bool animated = false);

  // A tap: TouchDown and TouchUpInside, then the flip and ValueChanged; nothing when disabled.
  void touchUpInside() override;
  // Test API: a person flips the switch.
  void toggle() { touchUpInside(); }

  CGSize intrinsicContentSize() const override { return kSize; }
  std::string dumpDescription() const override;

 private:
  bool on_ = false;
};

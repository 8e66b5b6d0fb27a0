#include "platform/ui/UISwitch.h"

std::shared_ptr<UISwitch> UISwitch::create(const CGRect& frame) { return std::make_shared<UISwitch>(frame); }

UISwitch::UISwitch(const CGRect& frame) : UIControl(frame) {}

void UISwitch::setOn(bool on, bool /*animated*/) { on_ = on; }

void UISwitch::touchUpInside() {
  if (!isEnabled()) return;
  const auto keep = weak_from_this().lock();
  UIControl::touchUpInside();
  on_ = !on_;
  sendActionsForControlEvents(UIControlEventValueChanged);
}

std::string UISwitch::dumpDescription() const {
  return std::string(on_ ? "[on]" : "[off]") + UIControl::dumpDescription();
}

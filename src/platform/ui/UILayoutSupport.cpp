/*
 * Reads the guide's length and superview through a weak owner, and answers 0 and null once that
 * controller is gone.
 */
#include "platform/ui/UILayoutSupport.h"

#include "platform/ui/UIViewController.h"

CGFloat UILayoutSupport::length() const {
  const auto owner = owner_.lock();
  if (!owner) return 0;
  return edge_ == Edge::Top ? owner->topLayoutLength() : owner->bottomLayoutLength();
}

std::shared_ptr<UIView> UILayoutSupport::layoutSuperview() const {
  const auto owner = owner_.lock();
  return owner ? owner->viewIfLoaded() : nullptr;
}

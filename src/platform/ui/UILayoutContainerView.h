#pragma once

#include <functional>
#include <memory>

#include "platform/ui/UIView.h"

// The view of a container controller: tells its controller when its frame changes, so that the
// bars and the child's view follow the new size at once.
class UILayoutContainerView : public UIView {
 public:
  using Relayout = std::function<void()>;

  static std::shared_ptr<UILayoutContainerView> create(const CGRect& frame, Relayout relayout);
  UILayoutContainerView(const CGRect& frame, Relayout relayout) : UIView(frame), relayout_(std::move(relayout)) {}

  void setFrame(const CGRect& frame) override;

 private:
  Relayout relayout_;
};

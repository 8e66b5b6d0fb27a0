#pragma once

#include <memory>
#include <utility>

#include "platform/ui/UIView.h"

// Views the app builds in code with constraints: made with the translation of autoresizing masks
// into constraints switched off.
namespace UIView_AutoLayoutView {

template <class View = UIView, class... Args>
std::shared_ptr<View> newAutoLayoutView(Args&&... args) {
  auto view = std::make_shared<View>(std::forward<Args>(args)...);
  view->setTranslatesAutoresizingMaskIntoConstraints(false);
  return view;
}

// Marks the view as needing layout and lays it out at once.
inline void updateLayoutForView(const std::shared_ptr<UIView>& view) {
  if (!view) return;
  view->setNeedsLayout();
  view->layoutIfNeeded();
}

}  // namespace UIView_AutoLayoutView

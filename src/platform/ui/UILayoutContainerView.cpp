/*
 * Applies each new frame first and then calls the relayout callback, if one is set, so the
 * controller lays out against the new size.
 */
#include "platform/ui/UILayoutContainerView.h"

std::shared_ptr<UILayoutContainerView> UILayoutContainerView::create(const CGRect& frame, Relayout relayout) {
  return std::make_shared<UILayoutContainerView>(frame, std::move(relayout));
}

void UILayoutContainerView::setFrame(const CGRect& frame) {
  UIView::setFrame(frame);
  if (relayout_) relayout_();
}

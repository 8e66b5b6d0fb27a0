#include "platform/ui/UIActivityIndicatorView.h"

namespace {

CGFloat sideOf(UIActivityIndicatorViewStyle style) {
  return style == UIActivityIndicatorViewStyle::WhiteLarge ? UIActivityIndicatorView::kLargeSize
                                                           : UIActivityIndicatorView::kSize;
}

}  // namespace

std::shared_ptr<UIActivityIndicatorView> UIActivityIndicatorView::create(UIActivityIndicatorViewStyle style) {
  return std::make_shared<UIActivityIndicatorView>(style);
}

UIActivityIndicatorView::UIActivityIndicatorView(UIActivityIndicatorViewStyle style)
    : UIView(CGRect{{0, 0}, {sideOf(style), sideOf(style)}}), style_(style) {
  showState();
}

void UIActivityIndicatorView::startAnimating() {
  animating_ = true;
  showState();
}

void UIActivityIndicatorView::stopAnimating() {
  animating_ = false;
  showState();
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  showState();
}

void UIActivityIndicatorView::showState() { setHidden(!animating_ && hidesWhenStopped_); }

CGSize UIActivityIndicatorView::intrinsicContentSize() const { return {sideOf(style_), sideOf(style_)}; }

std::string UIActivityIndicatorView::dumpDescription() const { return animating_ ? "[spinning]" : "[stopped]"; }

/*
 * Implements a spinner whose frame and intrinsic size come from its style: 37 points square for
 * the large white style, 20 for the others. Every change to the animating or hides-when-stopped
 * flag goes through showState, which recomputes hidden and asks for a redraw, so what is shown
 * follows the flags.
 */
#include "platform/ui/UIActivityIndicatorView.h"

#include "platform/ui/render/Canvas.h"
#include "platform/ui/render/SpinnerGlyph.h"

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
  // Runs at construction too, so a new spinner, stopped and hiding when stopped by default, starts
  // hidden.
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

void UIActivityIndicatorView::showState() {
  setHidden(!animating_ && hidesWhenStopped_);
  setNeedsDisplay();
}

CGSize UIActivityIndicatorView::intrinsicContentSize() const { return {sideOf(style_), sideOf(style_)}; }

std::string UIActivityIndicatorView::dumpDescription() const { return animating_ ? "[spinning]" : "[stopped]"; }

void UIActivityIndicatorView::draw(Canvas& canvas) const {
  // A stopped spinner kept visible draws no spokes.
  if (!animating_) return;
  const UIColor color = style_ == UIActivityIndicatorViewStyle::Gray ? UIColor::colorWithWhite(0.5, 1) : UIColor::whiteColor();
  // The glyph keeps the style's size, centred in a frame the app may have stretched.
  const CGRect area = bounds();
  const CGFloat side = sideOf(style_);
  SpinnerGlyph::draw(canvas, CGRect::make(area.midX() - side / 2, area.midY() - side / 2, side, side), color);
}

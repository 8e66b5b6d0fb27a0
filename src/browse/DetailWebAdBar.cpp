/*
 * Builds the bottom web-ad bar. The constructor styles its parts, and create wires the caller's
 * open and close callbacks and adds the parts. layoutSubviews places them again each time setFrame
 * changes the bar's size, and the title gets the width left of the close button, less a margin on
 * both sides.
 */
#include "browse/DetailWebAdBar.h"

#include "core/ui/ColorBytes.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UITapGestureRecognizer.h"

namespace {

using ColorBytes::rgb;

constexpr CGFloat kMargin = 15;
constexpr CGSize kCloseSize{20, 15};

}  // namespace

// The open and close callbacks are moved into their handlers, so the bar keeps them alive as long
// as it lives. A tap on the band calls open, and the close button calls close.
std::shared_ptr<DetailWebAdBar> DetailWebAdBar::create(const std::string& title, std::function<void()> open,
                                                       std::function<void()> close) {
  auto bar = std::make_shared<DetailWebAdBar>();
  bar->lbTitle_->setText(title);
  bar->addGestureRecognizer(
      UITapGestureRecognizer::create([open = std::move(open)](UITapGestureRecognizer&) { open(); }));
  bar->btnClose_->addTarget(UIControlEventTouchUpInside, [close = std::move(close)](UIControl&) { close(); });
  // The line is added first, so it lies beneath the label and the button.
  bar->addSubview(bar->line_);
  bar->addSubview(bar->lbTitle_);
  bar->addSubview(bar->btnClose_);
  return bar;
}

DetailWebAdBar::DetailWebAdBar()
    : lbTitle_(UILabel::create()), btnClose_(UIButton::buttonWithType(UIButtonType::Custom)), line_(UIView::create()) {
  setBackgroundColor(rgb(223, 240, 216, 0.9));
  line_->setBackgroundColor(rgb(214, 233, 198));
  lbTitle_->setFont(UIFont::boldSystemFontOfSize(13));
  lbTitle_->setTextColor(rgb(60, 118, 61));
  btnClose_->setTitle("×", UIControlStateNormal);
  btnClose_->titleLabel()->setFont(UIFont::fontWithName("HelveticaNeue-Bold", 18));
  btnClose_->setTitleColor(rgb(60, 118, 61), UIControlStateNormal);
}

void DetailWebAdBar::setFrame(const CGRect& frame) {
  // The sizes are compared before the base call replaces the frame, so a move that keeps the size
  // does not lay the bar out again.
  const bool resized = !(frame.size == this->frame().size);
  UIView::setFrame(frame);
  if (resized) setNeedsLayout();
}

void DetailWebAdBar::layoutSubviews() {
  UIView::layoutSubviews();
  const CGRect bounds = this->bounds();
  line_->setFrame(CGRect::make(0, 0, bounds.size.width, 0.6));
  // Example: a 320-point-wide bar puts the close button at x = 320 − 15 − 20 = 285, centred
  // vertically.
  const CGFloat closeX = bounds.size.width - kMargin - kCloseSize.width;
  btnClose_->setFrame(CGRect::make(closeX, (bounds.size.height - kCloseSize.height) / 2, kCloseSize.width,
                                   kCloseSize.height));
  // The label spans from the left margin to closeX less a second margin (285 − 30 = 255 points).
  // It is only as tall as its text needs and is centred vertically.
  const CGSize title = lbTitle_->sizeThatFits({closeX - 2 * kMargin, bounds.size.height});
  lbTitle_->setFrame(CGRect::make(kMargin, (bounds.size.height - title.height) / 2, closeX - 2 * kMargin, title.height));
}

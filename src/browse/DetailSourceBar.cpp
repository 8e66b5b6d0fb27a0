/*
 * Builds and drives the source row. The constructor styles the views and create nests them. fill
 * adds one tagged button per source title, buttonAt finds a button by that tag, and highlight
 * moves the translucent rounded box behind one button. layoutSubviews places the 4-point band, the
 * tip and the scroll view to the tip's right.
 */
#include "browse/DetailSourceBar.h"

#include "core/ui/ColorBytes.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/UIFont.h"

namespace {

using ColorBytes::grey;

}  // namespace

std::shared_ptr<DetailSourceBar> DetailSourceBar::create() {
  auto bar = std::make_shared<DetailSourceBar>();
  // The highlight box is added before any button, so it is drawn beneath the buttons fill adds
  // later.
  bar->scrollSources_->addSubview(bar->viewSiteBg_);
  for (const auto& part : {bar->band_, std::static_pointer_cast<UIView>(bar->lbSiteTip_),
                           std::static_pointer_cast<UIView>(bar->scrollSources_)}) {
    bar->addSubview(part);
  }
  return bar;
}

DetailSourceBar::DetailSourceBar() {
  band_ = UIView::create();
  band_->setBackgroundColor(grey(229));
  lbSiteTip_ = UILabel::create();
  lbSiteTip_->setText("来源:");
  lbSiteTip_->setFont(UIFont::systemFontOfSize(14));
  lbSiteTip_->setTextColor(grey(68));
  scrollSources_ = UIScrollView::create();
  scrollSources_->setShowsVerticalScrollIndicator(false);
  viewSiteBg_ = UIView::create();
  viewSiteBg_->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.2));
  viewSiteBg_->layer()->setCornerRadius(5);
  viewSiteBg_->setHidden(true);
}

void DetailSourceBar::fill(const std::vector<std::string>& titles, const UIControl::Action& action) {
  // The running x is a 32-bit float, as the buttons were always placed.
  float x = 10;
  for (size_t index = 0; index < titles.size(); ++index) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setTitle(titles[index], UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(13));
    button->setTitleColor(grey(102), UIControlStateNormal);
    // The tag is the title's index; the tap handler reads it to pick the source, and buttonAt
    // matches it.
    button->setTag(static_cast<long>(index));
    button->addTarget(UIControlEventTouchUpInside, action);
    // Only the fitted width is used; every button gets the fixed kButtonTop and kButtonHeight.
    const CGFloat width = button->sizeThatFits({0, 35}).width;
    button->setFrame(CGRect::make(x, kButtonTop, width, kButtonHeight));
    scrollSources_->addSubview(button);
    // Each button is followed by a 20-point gap. Titles 40 and 60 wide are placed at x 10 and 70,
    // leaving x, and so the content width, at 150.
    x += static_cast<float>(width) + 20;
  }
  scrollSources_->setContentSize({x, 40});
  // With no titles the highlight stays hidden, since there is no button to sit behind.
  if (!titles.empty()) viewSiteBg_->setHidden(false);
}

std::shared_ptr<UIButton> DetailSourceBar::buttonAt(size_t index) const {
  for (const auto& subview : scrollSources_->subviews()) {
    auto button = std::dynamic_pointer_cast<UIButton>(subview);
    // Negative tags are skipped before the conversion to size_t. The highlight box is a plain
    // view, so the cast drops it.
    if (button && button->tag() >= 0 && static_cast<size_t>(button->tag()) == index) return button;
  }
  return nullptr;
}

void DetailSourceBar::highlight(const UIControl& button) {
  const CGRect frame = button.frame();
  // The box reaches 4 points past each side and 2 above and below: a 60 by 25 button at (10, 18)
  // gives a box at (6, 16), 68 by 29.
  viewSiteBg_->setFrame(CGRect::make(frame.minX() - 4, frame.minY() - 2, frame.size.width + 8, frame.size.height + 4));
  RunLoop::main().animate(0.2, {});
}

void DetailSourceBar::layoutSubviews() {
  const CGFloat width = bounds().size.width;
  band_->setFrame(CGRect::make(0, 0, width, 4));
  const CGSize tip = lbSiteTip_->sizeThatFits({width, kHeight});
  // The tip is centred 5 points below the row's middle: with kHeight 50 and a tip 17 high, its top
  // is 25 + 5 - 8.5 = 21.5.
  lbSiteTip_->setFrame(CGRect::make(20, kHeight / 2 + 5 - tip.height / 2, tip.width, tip.height));
  const CGFloat scrollX = lbSiteTip_->frame().maxX();
  // The scroll view takes the rest of the row, from the tip's right edge to the row's right edge.
  scrollSources_->setFrame(CGRect::make(scrollX, 0, width - scrollX, kHeight));
}

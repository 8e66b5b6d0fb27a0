/*
 * Builds the update banner and opens it. The constructor styles the hidden box, its two-line label
 * and the favourite button, and create nests them inside the banner. show fills in the episode
 * counts, unhides the box and sets height_ to kHeight. The banner clips its content, so while
 * height_ is 0 it takes no room; layoutSubviews sizes the box to height_.
 */
#include "browse/DetailUpdateBanner.h"

#include <algorithm>

#include "core/ui/ColorBytes.h"
#include "platform/foundation/Format.h"
#include "platform/ui/UIFont.h"

namespace {

using ColorBytes::grey;
using ColorBytes::rgb;

}  // namespace

std::shared_ptr<DetailUpdateBanner> DetailUpdateBanner::create() {
  auto banner = std::make_shared<DetailUpdateBanner>();
  banner->viewUpdateSub_->addSubview(banner->lbUpdate_);
  banner->viewUpdateSub_->addSubview(banner->btnFavorite2_);
  banner->addSubview(banner->viewUpdateSub_);
  return banner;
}

DetailUpdateBanner::DetailUpdateBanner() {
  setClipsToBounds(true);
  viewUpdateSub_ = UIView::create();
  viewUpdateSub_->setBackgroundColor(rgb(252, 248, 227));
  viewUpdateSub_->layer()->setCornerRadius(4);
  viewUpdateSub_->setHidden(true);
  lbUpdate_ = UILabel::create();
  lbUpdate_->setFont(UIFont::systemFontOfSize(13));
  lbUpdate_->setTextColor(rgb(138, 109, 59));
  lbUpdate_->setNumberOfLines(2);
  btnFavorite2_ = UIButton::buttonWithType(UIButtonType::Custom);
  btnFavorite2_->layer()->setCornerRadius(3);
  btnFavorite2_->titleLabel()->setFont(UIFont::systemFontOfSize(13));
  btnFavorite2_->setTitleColor(grey(242), UIControlStateNormal);
}

void DetailUpdateBanner::show(int64_t updatedTo, int64_t total) {
  viewUpdateSub_->setHidden(false);
  // The counts are cast to long to match the %ld conversions.
  lbUpdate_->setText(format("更新至第%ld集 / 共%ld集，\n加入收藏可以收到更新提醒！", static_cast<long>(updatedTo),
                            static_cast<long>(total)));
  height_ = kHeight;
}

void DetailUpdateBanner::layoutSubviews() {
  const CGFloat width = bounds().size.width;
  viewUpdateSub_->setFrame(CGRect::make(10, 0, width - 20, height_));
  // The button sits 10 points inside the box's right edge and is centred vertically: at width 375
  // its left is 375 - 30 - 65 = 280 and its top is (45 - 28) / 2 = 8.5.
  btnFavorite2_->setFrame(CGRect::make(width - 20 - 10 - kFavoriteSize.width, (height_ - kFavoriteSize.height) / 2,
                                       kFavoriteSize.width, kFavoriteSize.height));
  // The label runs from x 10 to 10 points before the button, 260 wide in that example; the max
  // keeps the width from going negative on a narrow banner.
  lbUpdate_->setFrame(CGRect::make(10, 0, std::max<CGFloat>(0, btnFavorite2_->frame().minX() - 20), height_));
}

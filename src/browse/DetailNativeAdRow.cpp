/*
 * Runs the native ad row, which starts at zero height with its close button hidden. It reports
 * every height change through the resized callback so the owner can lay out the screen again.
 * showGDT and showBaidu both end in open, which fills the texts and the icon, shows the row and
 * its close button and sets the height to kHeight. They differ only in the parent of the icon and
 * the texts: the row itself, or a new Baidu view laid across it. Closing hides the row and sets
 * the height back to 0.
 */
#include "browse/DetailNativeAdRow.h"

#include <algorithm>
#include <utility>

#include "core/ui/ColorBytes.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"

namespace {

using ColorBytes::grey;
using ColorBytes::rgb;

// 5 + 60 + 5 = 65, so the icon fills the row's height with a 5-point margin above and below.
constexpr CGRect kIconFrame{{20, 5}, {60, 60}};
constexpr CGFloat kTextLeft = 15;   // from the icon's right edge
constexpr CGFloat kTextRight = 20;  // from the row's right edge
constexpr CGFloat kTextGap = 2;
constexpr CGFloat kBottomInset = 5;
constexpr CGFloat kCloseSide = 15;
constexpr CGFloat kCloseInset = 5;

}  // namespace

std::shared_ptr<DetailNativeAdRow> DetailNativeAdRow::create(std::function<void()> tapped,
                                                             std::function<void()> resized) {
  auto row = std::make_shared<DetailNativeAdRow>();
  row->resized_ = std::move(resized);
  row->addGestureRecognizer(
      UITapGestureRecognizer::create([tapped = std::move(tapped)](UITapGestureRecognizer&) { tapped(); }));
  // Close taps call btn_event_closeAd on this row.
  row->btnAdClose_->addTarget(row, &DetailNativeAdRow::btn_event_closeAd, UIControlEventTouchUpInside);
  row->addSubview(row->imgAdimg_);
  row->addSubview(row->lbAdTitle_);
  row->addSubview(row->lbAdDes_);
  row->addSubview(row->btnAdClose_);
  return row;
}

DetailNativeAdRow::DetailNativeAdRow()
    : imgAdimg_(UIImageView::create()),
      lbAdTitle_(UILabel::create()),
      lbAdDes_(UILabel::create()),
      btnAdClose_(UIButton::buttonWithType(UIButtonType::Custom)) {
  setBackgroundColor(rgb(240, 240, 245));
  setClipsToBounds(true);
  const CGFloat textWidth = UIScreen::mainScreen().bounds().width() - 125;
  lbAdTitle_->setFont(UIFont::boldSystemFontOfSize(15));
  lbAdTitle_->setTextColor(grey(68));
  lbAdTitle_->setNumberOfLines(1);
  lbAdTitle_->setPreferredMaxLayoutWidth(textWidth);
  lbAdDes_->setFont(UIFont::systemFontOfSize(14));
  lbAdDes_->setTextColor(grey(102));
  lbAdDes_->setNumberOfLines(2);
  lbAdDes_->setPreferredMaxLayoutWidth(textWidth);
  btnAdClose_->setImage(UIImage::imageNamed(kCloseImageName), UIControlStateNormal);
  // Hidden until an ad opens, so an empty row shows no close button.
  btnAdClose_->setHidden(true);
}

void DetailNativeAdRow::open(const AdCreative& record) {
  lbAdTitle_->setText(record.title);
  lbAdDes_->setText(record.description);
  imgAdimg_->setImageWithURL(record.iconURL);
  // A row closed earlier shows again when the next ad opens.
  setHidden(false);
  btnAdClose_->setHidden(false);
  setAdConstraint(kHeight);
}

void DetailNativeAdRow::showGDT(const AdCreative& record) {
  // The Baidu view leaves first, taking the icon and the texts with it. They are then put back
  // into the row below the close button, so the button stays on top and tappable.
  removeBaiduView();
  for (const auto& part : {std::static_pointer_cast<UIView>(imgAdimg_), std::static_pointer_cast<UIView>(lbAdTitle_),
                           std::static_pointer_cast<UIView>(lbAdDes_)}) {
    insertSubviewBelowSubview(part, btnAdClose_);
  }
  open(record);
}

std::shared_ptr<UIView> DetailNativeAdRow::showBaidu(const AdCreative& record) {
  removeBaiduView();
  // Full width and kHeight tall; adding the icon and the texts to it takes them out of the row.
  baiduNativeAdView_ = UIView::create(CGRect::make(0, 0, bounds().width(), kHeight));
  baiduNativeAdView_->addSubview(imgAdimg_);
  baiduNativeAdView_->addSubview(lbAdTitle_);
  baiduNativeAdView_->addSubview(lbAdDes_);
  addSubview(baiduNativeAdView_);
  // The Baidu view was added after the close button, so the button is raised above it.
  bringSubviewToFront(btnAdClose_);
  open(record);
  return baiduNativeAdView_;
}

void DetailNativeAdRow::btn_event_closeAd() {
  setHidden(true);
  // The owner hears through resized_ that the row gave its room back.
  setAdConstraint(0);
}

void DetailNativeAdRow::removeBaiduView() {
  if (baiduNativeAdView_) baiduNativeAdView_->removeFromSuperview();
  // When there is no Baidu view, only the reset runs.
  baiduNativeAdView_.reset();
}

void DetailNativeAdRow::setAdConstraint(CGFloat height) {
  adConstraint_ = height;
  // With no callback set, only the stored height changes.
  if (resized_) resized_();
}

// The Baidu view lies across the row, so the parts take the same frames in either.
void DetailNativeAdRow::layoutSubviews() {
  UIView::layoutSubviews();
  const CGFloat width = bounds().width();
  if (baiduNativeAdView_) baiduNativeAdView_->setFrame(CGRect::make(0, 0, width, kHeight));
  imgAdimg_->setFrame(kIconFrame);
  const CGFloat textX = kIconFrame.maxX() + kTextLeft;
  // Text starts at 80 + 15 = 95; a 375-point row gives 375 - 95 - 20 = 260. A narrower row is
  // clamped to 0.
  const CGFloat textWidth = std::max<CGFloat>(0, width - textX - kTextRight);
  const CGFloat titleHeight = lbAdTitle_->sizeThatFits({textWidth, kHeight}).height;
  lbAdTitle_->setFrame(CGRect::make(textX, kIconFrame.minY(), textWidth, titleHeight));
  const CGFloat desY = lbAdTitle_->frame().maxY() + kTextGap;
  // With an 18-point title, desY = 5 + 18 + 2 = 25 and the description gets 65 - 5 - 25 = 35
  // points; this is clamped at 0.
  lbAdDes_->setFrame(CGRect::make(textX, desY, textWidth, std::max<CGFloat>(0, kHeight - kBottomInset - desY)));
  // A 15-point square, 5 points in from the top and right edges: x = width - 20, y = 5.
  btnAdClose_->setFrame(CGRect::make(width - kCloseInset - kCloseSide, kCloseInset, kCloseSide, kCloseSide));
}

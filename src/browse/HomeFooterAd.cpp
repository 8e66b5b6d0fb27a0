/*
 * Shows a native ad as the table's footer. showGDT or showBaidu keeps the ad object and record,
 * build makes and installs a footer sized for that network, and the kit's attach binds the record
 * to the view. closeBlowAd swaps in an empty footer, and a tap on a GDT footer reports the click
 * and closes it. The table is held weakly, so once it is gone build and close leave it alone.
 */
#include "browse/HomeFooterAd.h"

#include "ads/AdHandle.h"
#include "platform/kits/AdKitAd.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITapGestureRecognizer.h"

HomeFooterAd::HomeFooterAd(const std::shared_ptr<UITableView>& table, std::shared_ptr<AdHandle> handle)
    : table_(table), ad2_(std::move(handle)) {}

void HomeFooterAd::build(AdNetwork network) {
  // A footer already built for the same network is kept, so a repeated show only refreshes its
  // picture and record.
  if (tb_footer_ad_ && footerNetwork_ == network) return;
  const auto table = table_.lock();
  if (!table) return;
  const CGFloat width = UIScreen::mainScreen().bounds().width();
  // Footers are as wide as the screen: 0.67 of that width high for AdNetwork::Baidu, 0.56
  // otherwise. At 375 points wide that is about 251 or 210 points.
  const CGFloat height = width * (network == AdNetwork::Baidu ? 0.67 : 0.56);
  tb_footer_ad_ = UIView::create(CGRect::make(0, 0, width, height));
  // The picture is inset 10 points on each side and leaves 10 points free at the bottom.
  adImage_ = UIImageView::create(CGRect::make(10, 0, width - 20, height - 10));
  // Any Baidu view from an earlier build is dropped; only the Baidu branch makes a new one.
  baiduNativeAdView_.reset();
  // Only GDT footers take taps themselves. For Baidu the picture sits inside its own view, which
  // is what attach receives.
  if (network == AdNetwork::GDT) {
    tb_footer_ad_->addSubview(adImage_);
    // shared_from_this needs this object to be owned by a shared_ptr when build runs.
    tb_footer_ad_->addGestureRecognizer(UITapGestureRecognizer::create(shared_from_this(), &HomeFooterAd::clickNativeAdView));
  }
  auto close = UIButton::buttonWithType(UIButtonType::Custom);
  close->setFrame(CGRect::make(width - 40, 10, 20, 20));
  close->setImage(UIImage::imageNamed(kCloseImageName), UIControlStateNormal);
  close->addTarget(shared_from_this(), &HomeFooterAd::closeBlowAd, UIControlEventTouchUpInside);
  tb_footer_ad_->addSubview(close);
  if (network == AdNetwork::Baidu) {
    baiduNativeAdView_ = UIView::create(CGRect::make(0, 0, width, height));
    baiduNativeAdView_->addSubview(adImage_);
    tb_footer_ad_->addSubview(baiduNativeAdView_);
    // The Baidu view covers the whole footer, so the close button is raised above it to stay
    // tappable.
    tb_footer_ad_->bringSubviewToFront(close);
  }
  footerNetwork_ = network;
  table->setTableFooterView(tb_footer_ad_);
}

void HomeFooterAd::showGDT(std::shared_ptr<AdKitAd> gdtNative, AdRecord record) {
  gdtNative2_ = std::move(gdtNative);
  belowAdData_ = std::move(record);
  build(AdNetwork::GDT);
  // build leaves no footer when the table is gone, and an empty record has nothing to show.
  if (!tb_footer_ad_ || !belowAdData_) return;
  adImage_->setImageWithURL(belowAdData_->imageURL);
  gdtNative2_->attach(belowAdData_, tb_footer_ad_);
}

void HomeFooterAd::showBaidu(std::shared_ptr<AdKitAd> baiduNative, AdRecord record) {
  baiduNative_ = std::move(baiduNative);
  baiduNativeObject_ = std::move(record);
  build(AdNetwork::Baidu);
  if (!baiduNativeAdView_ || !baiduNativeObject_) return;
  // The Baidu view loads the ad's picture and counts its impression once it shows.
  adImage_->setImageWithURL(baiduNativeObject_->imageURL);
  baiduNative_->attach(baiduNativeObject_, baiduNativeAdView_);
}

void HomeFooterAd::closeBlowAd() {
  if (const auto table = table_.lock()) table->setTableFooterView(UIView::create());
  tb_footer_ad_.reset();
  // Clearing the network makes the next show build a fresh footer, even for the same network.
  footerNetwork_.reset();
}

void HomeFooterAd::clickNativeAdView() {
  if (gdtNative2_ && belowAdData_) gdtNative2_->click(belowAdData_);
  ad2_->reportClick();
  closeBlowAd();
  // The record is cleared after the click, and the footer is already gone.
  belowAdData_.reset();
}

void HomeFooterAd::dropBaiduView() {
  // Detaches only the Baidu view; the footer itself stays installed.
  if (baiduNativeAdView_) baiduNativeAdView_->removeFromSuperview();
  baiduNativeAdView_.reset();
}

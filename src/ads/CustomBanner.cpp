/*
 * Builds the banner view for a native ad. create sizes it to the screen width and banner height
 * and hooks a tap recognizer to nativeBannerDidClick. createAdContent then keeps the content, adds
 * a grey image view stretched top to bottom and centred, loads the screenshot for the InMobi type,
 * and attaches the kit object. bannerClose detaches the kit object, drops the content and removes
 * the view.
 */
#include "ads/CustomBanner.h"

#include "ads/AdHandle.h"
#include "ads/NativeAdContent.h"
#include "core/ui/UIView_AutoLayoutView.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/kits/AdKitAd.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"

// prepare runs after make_shared because it hands sharedFrom(this) to the gesture recognizer.
std::shared_ptr<CustomBanner> CustomBanner::create() {
  auto banner = std::make_shared<CustomBanner>();
  banner->prepare();
  return banner;
}

CustomBanner::CustomBanner() = default;

void CustomBanner::prepare() {
  setFrame(CGRect::make(0, 0, UIScreen::mainScreen().bounds().width(), AdHandle::bannerHeight()));
  setUserInteractionEnabled(true);
  addGestureRecognizer(UITapGestureRecognizer::create(sharedFrom(this), &CustomBanner::nativeBannerDidClick));
}

void CustomBanner::createAdContent(const Value& content) {
  nativeAdData_ = content;
  // Only the InMobi type reads an image URL; for any other type the image view stays grey.
  const std::string image = nativeAdType_ == kInMobi ? NativeAdContent::imageURL(content) : "";
  img_ad_ = UIView_AutoLayoutView::newAutoLayoutView<UIImageView>();
  const double grey = NativeAdContent::kEmptyImageGrey;
  img_ad_->setBackgroundColor(UIColor::colorWithRed(grey, grey, grey, 1));
  addSubview(img_ad_);
  const LayoutViews views{{"img_ad", img_ad_}};
  addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("V:|[img_ad]|", 0, {}, views));
  addConstraint(NSLayoutConstraint::constraintWithItem(img_ad_, NSLayoutAttribute::CenterX, NSLayoutRelation::Equal,
                                                       sharedFrom(this), NSLayoutAttribute::CenterX, 1, 0));
  if (!image.empty()) img_ad_->setImageWithURL(image);
  // The kit object is attached with no record and the banner itself as its view.
  if (inMobiNative_) inMobiNative_->attach(nullptr, sharedFrom(this));
}

void CustomBanner::nativeBannerDidClick() {
  // A strong reference is held for the call, so the banner outlives a delegate that closes it.
  const auto self = sharedFrom(this);
  if (nativeAdType_ == kInMobi) {
    NativeAdContent::openLanding(nativeAdData_);
    if (inMobiNative_) inMobiNative_->click(nullptr);
  }
  if (const auto delegate = delegate_.lock()) delegate->customBannerDidClick(*this);
}

void CustomBanner::bannerClose() {
  // The kit object is detached before it is released, and then the content is cleared.
  if (inMobiNative_) inMobiNative_->detach(sharedFrom(this));
  inMobiNative_.reset();
  nativeAdData_ = nullptr;
  removeFromSuperview();
}

/*
 * Builds and runs the native interstitial overlay. prepare sizes the overlay to the root view and
 * lays out the ad box and a randomly cornered close button. createAdContent adds the image for a
 * GDT or Baidu record, or for InMobi content. presentAdView attaches the native object to the view
 * that matches the type and raises the overlay in the root view. Taps on the box report the click
 * to GDT or InMobi and then tell the delegate. closeInterstitial clears everything and tells the
 * delegate.
 */
#include "ads/CustomInterstitial.h"

#include "ads/AdHandle.h"
#include "ads/NativeAdContent.h"
#include "core/util/CommonFunction.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/kits/AdKitAd.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIViewController.h"

std::shared_ptr<CustomInterstitial> CustomInterstitial::initWithRootViewController(
    std::shared_ptr<UIViewController> root, float btnSize) {
  return std::make_shared<CustomInterstitial>(std::move(root), btnSize);
}

CustomInterstitial::CustomInterstitial(std::shared_ptr<UIViewController> root, float btnSize)
    : btnSize_(btnSize), rootViewController_(std::move(root)) {}

// For a portrait 375×667 overlay, the width is 345, the height 193.2, x is 15 and y is 236.9. For
// a landscape 667×375 overlay, the width is also 345, x is 161 and y is 90.9.
CGRect CustomInterstitial::boxFrame(const CGRect& overlay, bool portrait) {
  const float width = portrait ? static_cast<float>(overlay.width()) - 30 : static_cast<float>(overlay.height()) - 30;
  const float height = 0.56f * width;
  const float x = portrait ? 15 : (static_cast<float>(overlay.width()) - width) / 2;
  const float y = (static_cast<float>(overlay.height()) - height) / 2;
  return CGRect::make(x, y, width, height);
}

// With a box at x 15 and width 345 and a side of 20, a draw of 5 puts the button at x 20 and a
// draw of 6 at x 335. The y is always box.y + 5.
CGRect CustomInterstitial::closeButtonFrame(const CGRect& box, CGFloat side, int32_t draw) {
  const CGFloat x = draw < 6 ? box.origin.x + kButtonInset : box.origin.x + box.width() - kButtonInset - side;
  return CGRect::make(x, box.origin.y + kButtonInset, side, side);
}

void CustomInterstitial::prepare() {
  const auto root = rootViewController_.lock();
  // Without a live root the overlay gets a zero frame, and the box is laid out in it.
  setFrame(root ? root->view()->bounds() : CGRect{});
  setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
  const auto orientation = UIApplication::sharedApplication().statusBarOrientation();
  // Any orientation other than the two portrait ones, including an unknown one, takes the
  // landscape layout.
  const bool portrait =
      orientation == UIInterfaceOrientation::Portrait || orientation == UIInterfaceOrientation::PortraitUpsideDown;
  const CGRect box = boxFrame(bounds(), portrait);
  view_ad_content_ = UIView::create(box);
  view_ad_content_->addGestureRecognizer(
      UITapGestureRecognizer::create(sharedFrom(this), &CustomInterstitial::interstitialAdClick));
  btn_close_ = UIButton::buttonWithType(UIButtonType::Custom);
  btn_close_->setBackgroundImage(UIImage::imageNamed(kCloseImageName), UIControlStateNormal);
  btn_close_->addTarget(sharedFrom(this), &CustomInterstitial::closeInterstitial, UIControlEventTouchUpInside);
  // The draw decides the close corner each time prepare runs.
  btn_close_->setFrame(closeButtonFrame(box, buttonSide(), CommonFunction::randomNumber(1, 10)));
  addSubview(view_ad_content_);
  addSubview(btn_close_);
}

void CustomInterstitial::addImage() {
  // A new image view is made on every createAdContent call, sized to the box.
  img_ad_ = UIImageView::create(view_ad_content_->bounds());
  const double grey = NativeAdContent::kEmptyImageGrey;
  img_ad_->setBackgroundColor(UIColor::colorWithRed(grey, grey, grey, 1));
}

void CustomInterstitial::createAdContent(const std::shared_ptr<const AdCreative>& record) {
  // Before prepare there is no box, and the call does nothing.
  if (!view_ad_content_) return;
  addImage();
  record_ = record;
  // A null record leaves the new image view made but never added.
  if (!record) return;
  if (nativeAdType_ == kBaidu) {
    // Only an image ad has a picture; any other material leaves the box empty.
    if (record->materialType != 0) return;
    // The Baidu image goes into a wrapper view of its own, which impressionView then hands to the
    // Baidu object.
    baiduNativeAdView_ = UIView::create(view_ad_content_->bounds());
    baiduNativeAdView_->addSubview(img_ad_);
    view_ad_content_->addSubview(baiduNativeAdView_);
  } else {
    view_ad_content_->addSubview(img_ad_);
  }
  img_ad_->setImageWithURL(record->imageURL);
}

void CustomInterstitial::createAdContent(const Value& inMobiContent) {
  if (!view_ad_content_) return;
  addImage();
  inMobiContent_ = inMobiContent;
  view_ad_content_->addSubview(img_ad_);
  // An InMobi content with no image URL keeps the grey image view.
  if (const std::string image = NativeAdContent::imageURL(inMobiContent); !image.empty()) img_ad_->setImageWithURL(image);
}

void CustomInterstitial::presentAdView() {
  // The impression is attached before the overlay is shown. When there is no root, the native
  // object is still attached but nothing appears.
  if (native_) native_->attach(record_, impressionView());
  const auto root = rootViewController_.lock();
  if (!root) return;
  root->view()->addSubview(sharedFrom(this));
  root->view()->bringSubviewToFront(sharedFrom(this));
}

// GDT's ad sits in the box, Baidu's in its own view (which then takes the taps), InMobi's overlay whole.
std::shared_ptr<UIView> CustomInterstitial::impressionView() {
  // An unset type of 0 falls through to the overlay itself, as InMobi does.
  if (nativeAdType_ == kGDT) return view_ad_content_;
  if (nativeAdType_ == kBaidu) return baiduNativeAdView_;
  return sharedFrom<UIView>(this);
}

void CustomInterstitial::interstitialAdClick() {
  const auto self = sharedFrom(this);
  // GDT reports the click with its record. InMobi detaches first and then reports with no record.
  // A Baidu click sends nothing to its object here.
  if (native_ && nativeAdType_ == kGDT) native_->click(record_);
  if (native_ && nativeAdType_ == kInMobi) {
    native_->detach(self);
    native_->click(nullptr);
  }
  if (const auto delegate = delegate_.lock()) delegate->customInterstitialDidClick(*this);
}

void CustomInterstitial::openInMobiLanding() {
  if (nativeAdType_ != kInMobi) return;
  NativeAdContent::openLanding(inMobiContent_);
  // The overlay closes only when a handle is set and the handle's current source has click_close.
  if (adHandle_ && adHandle_->currentAdConfig().click_close) closeInterstitial();
}

void CustomInterstitial::clearContent() {
  if (view_ad_content_) {
    // The subview list is copied first, because each removeFromSuperview changes the list being
    // walked.
    for (const auto& subview : std::vector(view_ad_content_->subviews())) subview->removeFromSuperview();
  }
  // The overlay leaves the root view, and the record, the content, the native object and the Baidu
  // view are all dropped. The box and the button stay, so prepare need not run again.
  removeFromSuperview();
  record_.reset();
  inMobiContent_ = nullptr;
  native_.reset();
  baiduNativeAdView_.reset();
}

void CustomInterstitial::closeInterstitial() {
  // The self reference keeps the overlay alive through the delegate's close callback.
  const auto self = sharedFrom(this);
  clearContent();
  if (const auto delegate = delegate_.lock()) delegate->customInterstitialDidClose(*this);
}

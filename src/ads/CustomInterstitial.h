#pragma once

#include <memory>

#include "ads/CustomInterstitialDelegate.h"
#include "platform/foundation/Value.h"
#include "platform/kits/AdCreative.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIView.h"

class AdHandle;
class AdKitAd;
class UIViewController;

// A native ad of GDT (1), InMobi (2) or Baidu (3) drawn as an interstitial: a dimmed overlay over
// the root view with a centred ad box (0.56 as high as wide) and a close button in one of its top
// corners. Used in this order: made, delegate and handle set, type set, prepare, native object
// set, createAdContent, presentAdView (impression; on top of the root view), closeInterstitial.
// The handle is held; the root view controller (whose view holds the overlay) and the delegate
// are not. Main thread only.
class CustomInterstitial : public UIView {
 public:
  enum Type : int64_t { kGDT = 1, kInMobi = 2, kBaidu = 3 };
  static constexpr const char* kCloseImageName = "ad_cancel";
  static constexpr CGFloat kDefaultButtonSize = 20;
  static constexpr CGFloat kButtonInset = 5;

  static std::shared_ptr<CustomInterstitial> initWithRootViewController(std::shared_ptr<UIViewController> root,
                                                                        float btnSize);
  CustomInterstitial(std::shared_ptr<UIViewController> root, float btnSize);

  void setDelegate(const std::shared_ptr<CustomInterstitialDelegate>& delegate) { delegate_ = delegate; }
  void setAdHandle(std::shared_ptr<AdHandle> handle) { adHandle_ = std::move(handle); }
  const std::shared_ptr<AdHandle>& adHandle() const { return adHandle_; }
  void setNativeAdType(int64_t type) { nativeAdType_ = type; }
  int64_t nativeAdType() const { return nativeAdType_; }
  // The native request or object of the ad's network.
  void setNative(std::shared_ptr<AdKitAd> native) { native_ = std::move(native); }

  void prepare();
  // A GDT ad record or a Baidu native ad object (records), or an InMobi content dictionary.
  void createAdContent(const std::shared_ptr<const AdCreative>& record);
  void createAdContent(const Value& inMobiContent);
  void presentAdView();
  void interstitialAdClick();
  // An InMobi box opens its own landing page on a click, and closes then when its source says
  // click_close; other boxes close through their handle.
  void openInMobiLanding();
  void closeInterstitial();

  // The ad box inside an overlay of this frame: portrait takes the width, landscape the height.
  static CGRect boxFrame(const CGRect& overlay, bool portrait);
  // The close button's frame in the box for a draw from 1 to 10: top left below 6, else top right.
  static CGRect closeButtonFrame(const CGRect& box, CGFloat side, int32_t draw);

  const std::shared_ptr<UIView>& view_ad_content() const { return view_ad_content_; }
  const std::shared_ptr<UIButton>& btn_close() const { return btn_close_; }
  const std::shared_ptr<UIImageView>& img_ad() const { return img_ad_; }
  const Value& inMobiContent() const { return inMobiContent_; }
  CGFloat buttonSide() const { return btnSize_ == 0 ? kDefaultButtonSize : btnSize_; }

 private:
  std::shared_ptr<UIView> impressionView();
  void addImage();
  void clearContent();

  std::shared_ptr<const AdCreative> record_;  // the GDT record or Baidu object shown
  std::shared_ptr<UIView> baiduNativeAdView_;
  float btnSize_;
  std::shared_ptr<UIView> view_ad_content_;
  std::shared_ptr<UIButton> btn_close_;
  std::shared_ptr<UIImageView> img_ad_;
  std::weak_ptr<UIViewController> rootViewController_;
  std::shared_ptr<AdKitAd> native_;
  std::shared_ptr<AdHandle> adHandle_;
  Value inMobiContent_ = nullptr;
  int64_t nativeAdType_ = 0;
  std::weak_ptr<CustomInterstitialDelegate> delegate_;
};

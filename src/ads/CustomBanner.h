#pragma once

#include <memory>

#include "ads/CustomBannerDelegate.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIView.h"

class AdKitAd;

// An InMobi native ad drawn as a banner: its screenshot centred across a banner-high strip. The ad
// handle makes it for its source 64 and puts it into its banner container. A tap opens the ad's
// landing page when it has one, reports the click to InMobi in every case, then tells the
// delegate (held weakly). Main thread only.
class CustomBanner : public UIView {
 public:
  static constexpr int64_t kInMobi = 2;
  static constexpr const char* kLandingKey = "landingURL";

  static std::shared_ptr<CustomBanner> create();
  CustomBanner();

  void setNativeAdType(int64_t type) { nativeAdType_ = type; }
  int64_t nativeAdType() const { return nativeAdType_; }
  void setInMobiNative(std::shared_ptr<AdKitAd> native) { inMobiNative_ = std::move(native); }
  const std::shared_ptr<AdKitAd>& inMobiNative() const { return inMobiNative_; }
  void setDelegate(const std::shared_ptr<CustomBannerDelegate>& delegate) { delegate_ = delegate; }

  void createAdContent(const Value& content);
  void nativeBannerDidClick();
  void bannerClose();

  const Value& nativeAdData() const { return nativeAdData_; }
  const std::shared_ptr<UIImageView>& img_ad() const { return img_ad_; }

 private:
  void prepare();

  std::shared_ptr<AdKitAd> inMobiNative_;
  Value nativeAdData_ = nullptr;
  int64_t nativeAdType_ = 0;
  std::weak_ptr<CustomBannerDelegate> delegate_;
  std::shared_ptr<UIImageView> img_ad_;
};

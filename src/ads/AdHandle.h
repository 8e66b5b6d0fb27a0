#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdHandleDelegate.h"
#include "ads/AdSourceTable.h"
#include "ads/CustomBannerDelegate.h"
#include "core/model/AdConfig.h"
#include "core/net/RequestDelegate.h"
#include "platform/kits/AdKitDelegate.h"
#include "platform/ui/Geometry.h"

class Communication;
class CustomBanner;
class UIButton;
class UIView;
class UIViewController;

// The ad manager of one placement (a placement name and a position). It asks the backend for the
// placement's ordered source list, tries the sources one at a time through the four networks'
// kits, tells the screen each outcome, sends a click report for every click, and with autoNext
// goes on to the next source by itself after a failure (and after a banner click).
//
// The delegate and the root view controller are held weakly. Deferred work (a loadAd on the next
// turn or 0.3 s later, a banner's teardown after a click) keeps the handle alive until it runs,
// and does nothing once cancelAll ran; no callback reaches the delegate after cancelAll. The
// click report carries its own request key, so its reply never replaces the source list. Main
// thread only.
class AdHandle : public RequestDelegate,
                 public AdKitDelegate,
                 public CustomBannerDelegate,
                 public std::enable_shared_from_this<AdHandle> {
 public:
  static constexpr const char* kConfigScript = "adv_config_v3.php";
  static constexpr const char* kClickScript = "ad_clicked_kelpowin.php";
  static constexpr const char* kClickRequestKey = "ad_clicked";
  static constexpr const char* kErrorFormat = "load ad error! source id: %ld";
  static constexpr int64_t kErrorCode = 999;
  static constexpr const char* kCloseImageName = "ad_cancel";
  static constexpr double kNextAfterClickDelay = 0.3;

  static std::shared_ptr<AdHandle> initWithConfig(std::string adType, uint64_t position);
  AdHandle(std::string adType, uint64_t position);

  void setDelegate(const std::shared_ptr<AdHandleDelegate>& delegate) { delegate_ = delegate; }
  void setRootViewController(const std::shared_ptr<UIViewController>& controller) { rootViewController_ = controller; }
  void setAutoNext(bool autoNext) { autoNext_ = autoNext; }
  bool autoNext() const { return autoNext_; }

  void loadAdConfig();
  void loadAd();
  // The banner container with a fresh close button, or null when there is none.
  std::shared_ptr<UIView> adView();
  void presentInterstitial();
  void reportClick();
  void closeInterstitial();
  void destroyAdView();
  void cancelAll();

  const AdConfig& currentAdConfig() const { return currentAdConfig_; }
  bool interstitialFinish() const { return interstitialFinish_; }
  bool interstitialClick() const { return interstitialClick_; }
  void setInterstitialClick(bool click) { interstitialClick_ = click; }
  const std::string& adType() const { return adType_; }
  uint64_t position() const { return position_; }
  uint64_t currentAdIndex() const { return currentAdIndex_; }
  const std::optional<std::vector<AdConfig>>& adConfigArr() const { return adConfigArr_; }
  const std::shared_ptr<AdKitAd>& interstitialVC() const { return interstitialVC_; }
  const std::shared_ptr<UIView>& currentAdView() const { return currentAdView_; }
  const std::shared_ptr<CustomBanner>& nativeBanner() const { return nativeBanner_; }

  // 90 on a pad, else 50 (also when the device does not tell its idiom).
  static CGFloat bannerHeight();
  // "1" on a pad, else "0".
  static std::string deviceType();
  // The close button's place on the banner container for a draw from 1 to 10: below 6 at the
  // left edge, otherwise at the right edge.
  static std::string closeButtonFormat(int32_t draw);

  void apiRequestDidSucceed(const std::shared_ptr<ApiResponse>& response, Communication& communication) override;
  void adKitDidCallBack(AdKitAd& ad, AdKitCallback callback) override;
  void customBannerDidClick(CustomBanner& banner) override;

 private:
  void prepare();
  std::shared_ptr<AdHandleDelegate> liveDelegate() const;
  void load(AdLoader loader);
  void createAdView();
  void executeDelegate(bool failed);
  void loadFailed();
  void nativeSucceeded(AdKitAd& ad);
  void createNativeBanner(const std::shared_ptr<AdKitAd>& inMobiNative, const Value& content);
  bool isPlayerPlacement() const;
  // Runs loadAd after the delay (0: on the next turn) unless cancelAll came first.
  void loadAdLater(double delay);

  std::shared_ptr<Communication> comm_;
  std::optional<std::vector<AdConfig>> adConfigArr_;
  uint64_t currentAdIndex_ = 0;
  std::shared_ptr<UIView> currentAdView_;
  std::shared_ptr<UIButton> btn_close_;
  std::map<AdNetwork, std::shared_ptr<AdKitAd>> banners_;
  std::shared_ptr<AdKitAd> interstitialVC_;
  std::map<AdNetwork, std::shared_ptr<AdKitAd>> interstitials_;
  std::map<AdNetwork, std::shared_ptr<AdKitAd>> natives_;
  std::shared_ptr<CustomBanner> nativeBanner_;
  bool autoNext_ = false;
  bool interstitialFinish_ = false;
  bool interstitialClick_ = false;
  bool cancelled_ = false;
  // A kit callback reported a click in this turn of the run loop.
  bool clickedThisTurn_ = false;
  AdConfig currentAdConfig_;
  uint64_t position_;
  std::string adType_;
  std::weak_ptr<AdHandleDelegate> delegate_;
  std::weak_ptr<UIViewController> rootViewController_;
};

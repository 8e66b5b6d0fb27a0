#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ads/InMobiRequestHandler.h"
#include "ads/InMobiSplashViewControllerDelegate.h"
#include "core/model/SplashScreenDataClass.h"
#include "core/ui/BaseViewController.h"
#include "platform/kits/SplashCacheKit.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"

class NSTimer;

// The backend-served splash: asks the splash cache kit for a stored ad when made, and once it has
// one shows it full screen under a skip button that counts down from 5 seconds. Drawing the image
// pings the ad's render trackers; a tap pings its click trackers, opens its landing page and ends
// the splash. The remaining seconds are one count for the whole process, never set back. Main
// thread only; the delegate is held weakly.
class InMobiSplashViewController : public BaseViewController, public SplashFillDelegate {
 public:
  static constexpr const char* kSkipFormat = "跳过 %ld";
  static constexpr long kCountdownSeconds = 5;

  // Made and asking the kit for an ad; the delegate is set right after.
  static std::shared_ptr<InMobiSplashViewController> create();

  void setDelegate(const std::shared_ptr<InMobiSplashViewControllerDelegate>& delegate) { delegate_ = delegate; }
  void viewDidLoad() override;

  void splashKitDidFill(const SplashKitAd& ad) override;
  void splashKitDidNotFill() override;

  void splashStatus();
  void OnSplashAdClicked();
  void skipSplash();

  // The ad's record, or nothing when its content does not parse.
  static std::optional<SplashScreenDataClass> decode(const Value& ad);

  const std::optional<SplashScreenDataClass>& splashData() const { return splashData_; }
  const std::shared_ptr<UIImageView>& adImage() const { return adImage_; }
  const std::shared_ptr<UIButton>& btn_skip() const { return btn_skip_; }
  static long remainingSeconds();
  // Tests: the count starts again at 5.
  static void resetRemainingSeconds();

 private:
  void renderAd();
  void dismissSplash(bool clicked);
  void pingAll(const Value& trackers);

  std::shared_ptr<InMobiRequestHandler> inMobiRequestHandler_;
  std::shared_ptr<NSTimer> splashTimer_;
  std::shared_ptr<UIImageView> adImage_;
  std::shared_ptr<UIButton> btn_skip_;
  std::weak_ptr<InMobiSplashViewControllerDelegate> delegate_;
  std::optional<SplashScreenDataClass> splashData_;
};

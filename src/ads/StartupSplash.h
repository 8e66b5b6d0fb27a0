#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ads/InMobiSplashViewControllerDelegate.h"
#include "core/net/Communication.h"
#include "platform/foundation/Value.h"
#include "platform/kits/AdKitAd.h"
#include "platform/kits/AdKitDelegate.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/UIDevice.h"

class InMobiSplashViewController;
class UIImage;
class UIView;
class UIWindow;

// The one splash ad of a launch, chosen by the source id of the start-up reply's first "adv" entry:
// 26 GDT's splash over the window, 28 an alert of the app's own, 59 Baidu's splash in a splash
// container, 69 the backend-served splash over a container; any other id shows none. A shown
// GDT or Baidu splash sends the click report when it shows, the backend-served one when its ad has
// loaded, the alert when its confirm button is tapped. Main thread only.
class StartupSplash : public AdKitDelegate,
                      public UIAlertViewDelegate,
                      public InMobiSplashViewControllerDelegate,
                      public std::enable_shared_from_this<StartupSplash> {
 public:
  enum class Kind { None, GDT, Alert, Baidu, InMobi };

  // Starts the splash of the entry over the window; the splash keeps itself until it ends.
  static std::shared_ptr<StartupSplash> start(const Value& entry, const std::shared_ptr<UIWindow>& window,
                                              UIColor adBgColor);
  StartupSplash(Value entry, const std::shared_ptr<UIWindow>& window, UIColor adBgColor);

  static Kind kindOf(const Value& entry);
  // "long,short,scale,major version,p|l", as the launch image table is keyed.
  static std::string launchImageKey(CGSize screen, double scale, const std::string& systemVersion,
                                    UIDeviceOrientation orientation);
  // The table's file for the key; nothing for a key it lacks.
  static std::optional<std::string> launchImageName(const std::string& key);
  // The launch image of this device, or null.
  static std::shared_ptr<UIImage> launchImage();

  void reportAdClick();

  void adKitDidCallBack(AdKitAd& ad, AdKitCallback callback) override;
  void alertViewClickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) override;
  void splashAdDidLoad(InMobiSplashViewController& controller, bool loaded) override;
  void splashAdDidDismiss(InMobiSplashViewController& controller, bool clicked) override;

  const std::string& adIdStr() const { return adIdStr_; }
  const std::shared_ptr<UIView>& splashContainer() const { return container_; }
  const std::shared_ptr<AdKitAd>& kitSplash() const { return kitSplash_; }
  const std::shared_ptr<InMobiSplashViewController>& inmobiSplashVC() const { return inmobiSplashVC_; }

 private:
  void begin();
  void loadGDTSplash();
  void loadBaiduSplash();
  void customSplash();
  void loadInMobiSplash();
  std::shared_ptr<UIView> makeContainer();
  void removeContainer();
  std::string entryText(const char* key) const;

  Value currentAdConfig_;
  std::string adIdStr_;
  std::weak_ptr<UIWindow> window_;
  UIColor adBgColor_;
  std::shared_ptr<AdKitAd> kitSplash_;
  std::shared_ptr<UIView> container_;
  std::shared_ptr<InMobiSplashViewController> inmobiSplashVC_;
  std::shared_ptr<Communication> comm_;
};

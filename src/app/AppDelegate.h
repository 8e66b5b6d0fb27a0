#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppSwitches.h"
#include "core/model/Notice.h"
#include "core/model/ShareObj.h"
#include "core/util/PlayerScreen.h"
#include "core/util/StartupContent.h"
#include "core/util/ShareReturnHandler.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplicationDelegate.h"
#include "platform/ui/UIColor.h"

class Communication;
class NSNotification;
class Reachability;

// The application's delegate: runs the start-up sequence (push registration, the stored files,
// analytics, the download database and manager, then the synchronous start-up request whose
// reply sets the app-wide switches), and afterwards answers the system: tapped pushes, the push
// token, network changes, orientation, becoming active, addresses returned by the share apps,
// and tab badges on request of the screens. Main thread only.
class AppDelegate : public UIApplicationDelegate,
                    public UIAlertViewDelegate,
                    public AppSwitches,
                    public StartupContent,
                    public std::enable_shared_from_this<AppDelegate> {
 public:
  static constexpr long kNetworkAlertTag = 9;
  static constexpr const char* kAppDidActiveNotification = "appDidActive";
  static constexpr const char* kPushLaunchEvent = "APP_DID_LAUNGHED_FROM_APS";

  static std::shared_ptr<AppDelegate> create();

  bool inPlayer() const override { return inPlayer_; }
  void setInPlayer(bool inPlayer) { inPlayer_ = inPlayer; }
  bool inReview() const override { return inReview_; }
  bool showShare() const { return showShare_; }
  // Text form of the push token; empty until the token arrives.
  const std::string& appToken() const { return appToken_; }
  // Page addresses the page sniffer must not open.
  const std::vector<std::string>& app_black_list() const { return app_black_list_; }
  const std::vector<std::shared_ptr<ShareObj>>& share_list() const { return share_list_; }
  // The open player screen; null when none is open.
  std::shared_ptr<PlayerScreen> player() const { return player_.lock(); }
  void setPlayer(const std::shared_ptr<PlayerScreen>& player) { player_ = player; }
  const std::shared_ptr<Notice>& notice() const override { return notice_; }
  const std::shared_ptr<ShareReturnHandler>& shareManager() const { return shareManager_; }
  void setShareManager(std::shared_ptr<ShareReturnHandler> manager) { shareManager_ = std::move(manager); }
  // Web-page ad configuration (keys "index" and "detail"); null when the backend gave none.
  const Value& adWebPage() const override { return adWebPage_; }

  // The first ad source record of the start-up reply and its id; null and empty without one.
  const Value& currentAdConfig() const { return currentAdConfig_; }
  const std::string& adIdStr() const { return adIdStr_; }

  // Life cycle and system callbacks.
  bool applicationDidFinishLaunching(UIApplication& application, const Value& launchOptions) override;
  void applicationDidBecomeActive(UIApplication& application) override;
  void applicationWillResignActive(UIApplication& application) override;
  void applicationDidEnterBackground(UIApplication& application) override;
  void applicationWillEnterForeground(UIApplication& application) override;
  void applicationDidReceiveRemoteNotification(UIApplication& application, const Value& payload) override;
  void applicationDidRegisterForRemoteNotifications(UIApplication& application, const DeviceToken& token) override;
  bool applicationOpenURL(UIApplication& application, const std::string& url, const std::string& sourceApplication,
                          const Value& annotation) override;
  std::optional<UIInterfaceOrientationMask> applicationSupportedInterfaceOrientations(UIApplication& application,
                                                                                      const UIWindow& window) override;

  // A tapped push: clears the icon badge and, when the app was not in the foreground, opens the
  // pushed title's detail screen on the selected tab. launchApp does not change the handling.
  void notificationsHandle(const Value& payload, bool launchApp);
  // The network changed: caching stops off Wi-Fi, and an open player is warned once.
  void reachabilityChanged(const NSNotification& notification);
  // Count 0 removes the tab's badge; otherwise the badge shows count, plus the badge's current
  // number when appending.
  void addBadgeInTabbar(size_t index, long count, bool append);
  void alertViewClickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) override;

 private:
  AppDelegate() = default;

  void registerForNotifications(UIApplication& application);
  void createStores();
  void requestStartupSwitches();
  void readStartupSwitches(const Value& data);
  void readShareList(const Value& data);
  void readAdList(const Value& data);
  void startSplash(long adId);
  void showNetworkAlert();

  bool inPlayer_ = false;
  bool inReview_ = false;
  bool showShare_ = false;
  std::string appToken_;
  std::vector<std::string> app_black_list_;
  std::vector<std::shared_ptr<ShareObj>> share_list_;
  std::weak_ptr<PlayerScreen> player_;
  std::shared_ptr<Notice> notice_;
  std::shared_ptr<ShareReturnHandler> shareManager_;
  Value adWebPage_;

  // The start-up client, kept for the token registration.
  std::shared_ptr<Communication> comm_;
  std::shared_ptr<Reachability> hostReach_;
  Value currentAdConfig_;
  std::string adIdStr_;
  UIColor adBgColor_ = UIColor::clearColor();
  bool showNetworkAlert_ = false;
};

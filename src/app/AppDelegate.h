#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/context/AppContext.h"
#include "core/context/ShareReturnHandler.h"
#include "core/model/Notice.h"
#include "core/model/ShareObj.h"
#include "core/model/StartupSwitches.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplicationDelegate.h"
#include "platform/ui/UIColor.h"

class Communication;
class NSNotification;
class Reachability;
class StartupSplash;

// The application's delegate: runs the start-up sequence (push registration, the stored files,
// analytics, the download database and manager, then the synchronous start-up request whose
// reply sets the app-wide switches), and afterwards answers the system: tapped pushes, the push
// token, network changes, orientation, becoming active, addresses returned by the share apps,
// and tab badges on request of the screens. It is the app's context: create() installs it as
// AppContext::current(). Main thread only.
class AppDelegate : public UIApplicationDelegate,
                    public UIAlertViewDelegate,
                    public AppContext,
                    public std::enable_shared_from_this<AppDelegate> {
 public:
  static constexpr long kNetworkAlertTag = 9;
  static constexpr const char* kPushLaunchEvent = "APP_DID_LAUNGHED_FROM_APS";

  static std::shared_ptr<AppDelegate> create();

  // AppContext.
  bool inReview() const override { return inReview_; }
  bool showShare() const override { return switches_.showShare; }
  const Value& adWebPage() const override { return switches_.adWebPage; }
  const std::vector<std::string>& app_black_list() const override { return switches_.app_black_list; }
  const std::string& appToken() const override { return appToken_; }
  const std::shared_ptr<Notice>& notice() const override { return switches_.notice; }
  bool inPlayer() const override { return inPlayer_; }
  void setInPlayer(bool inPlayer) override { inPlayer_ = inPlayer; }
  void setPlayer(const std::shared_ptr<Player>& player) override { player_ = player; }
  void setShareManager(std::shared_ptr<ShareReturnHandler> manager) override { shareManager_ = std::move(manager); }
  void addBadgeInTabbar(size_t index, long count, bool append) override;

  const std::vector<std::shared_ptr<ShareObj>>& share_list() const { return switches_.share_list; }
  // The open player screen; null when none is open.
  std::shared_ptr<Player> player() const { return player_.lock(); }
  const std::shared_ptr<ShareReturnHandler>& shareManager() const { return shareManager_; }
  // The first ad source record of the start-up reply and its id; null and empty without one.
  const Value& currentAdConfig() const { return switches_.currentAdConfig; }
  const std::string& adIdStr() const { return switches_.adIdStr; }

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
  void alertViewClickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) override;

 private:
  AppDelegate() = default;

  void registerForNotifications(UIApplication& application);
  void createStores();
  void requestStartupSwitches();
  void applyStartupSwitches(const Value& data);
  void showAdSources();
  void startSplash();
  void showNetworkAlert();

  bool inPlayer_ = false;
  // Review mode as it stands; a start-up fault withdraws what the reply said.
  bool inReview_ = false;
  StartupSwitches switches_;
  std::string appToken_;
  std::weak_ptr<Player> player_;
  // The one manager the returned addresses go to: the last handed over replaces the one before,
  // which its own screen keeps.
  std::shared_ptr<ShareReturnHandler> shareManager_;

  // The start-up client, kept for the token registration.
  std::shared_ptr<Communication> comm_;
  std::shared_ptr<Reachability> hostReach_;
  UIColor adBgColor_ = UIColor::clearColor();
  std::shared_ptr<StartupSplash> startupSplash_;
  bool showNetworkAlert_ = false;
};

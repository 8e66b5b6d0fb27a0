#include "app/AppDelegate.h"

#include <cmath>
#include <exception>
#include <limits>

#include "ads/StartupSplash.h"
#include "app/AppStoryboard.h"
#include "core/context/AppSettings.h"
#include "core/crypto/NSString_DES.h"
#include "core/net/Communication.h"
#include "core/store/PListHandle.h"
#include "core/store/SqliteHandle.h"
#include "core/ui/DetailInput.h"
#include "core/ui/UINavigationBar_CustomBackground.h"
#include "core/util/CommonFunction.h"
#include "download/CacheLeftovers.h"
#include "download/DownloadControl.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/VendorIdentifier.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/kits/AdKits.h"
#include "platform/kits/UsageAnalytics.h"
#include "platform/net/Reachability.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIWindow.h"

namespace {

// Badge, sound and alert.
constexpr unsigned long kNotificationTypes = 7;
constexpr double kDetailPushDelay = 0.2;
// The start-up request holds the main thread, so it has this long in all, however its bytes come;
// past it start-up goes on with every switch at its default.
constexpr double kStartupRequestSeconds = 10;

// The title id of a push: a whole number, given as a number or as the text of one; nothing for
// 0 and for anything else, so that no detail screen opens on a made-up id.
std::optional<std::string> pushedTitleId(const Value& videoId) {
  std::optional<int64_t> number;
  if (videoId.is_number_integer()) {
    number = videoId.is_number_unsigned() && videoId.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())
                 ? std::nullopt
                 : std::optional<int64_t>(videoId.get<int64_t>());
  } else if (videoId.is_number_float()) {
    const double value = videoId.get<double>();
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.0e18) number = int64_t(value);
  } else if (videoId.is_string() && CommonFunction::isPureInt(videoId.get<std::string>())) {
    const int64_t value = integerValue(videoId);
    // integerValue clamps; a clamped text was no id of ours.
    if (value != std::numeric_limits<int64_t>::max() && value != std::numeric_limits<int64_t>::min()) number = value;
  }
  if (!number || *number == 0) return std::nullopt;
  return std::to_string(*number);
}

std::shared_ptr<UITabBarController> rootTabBar(const std::shared_ptr<UIWindow>& window) {
  return window ? std::dynamic_pointer_cast<UITabBarController>(window->rootViewController()) : nullptr;
}

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::create() {
  std::shared_ptr<AppDelegate> delegate(new AppDelegate());
  AppContext::install(delegate);
  return delegate;
}

bool AppDelegate::applicationDidFinishLaunching(UIApplication& application, const Value& launchOptions) {
  // Before the window shows: every navigation bar takes the look as it is placed on screen.
  UINavigationBar_CustomBackground::applyAppearance();
  application.setStatusBarHidden(false);
  application.setStatusBarStyle(UIStatusBarStyle::LightContent);
  registerForNotifications(application);
  appToken_.clear();
  createStores();
  application.setApplicationIconBadgeNumber(0);

  try {
    requestStartupSwitches();
  } catch (const std::exception& error) {
    // Whatever was read before the fault stands; only review mode is withdrawn.
    NSLog("start-up reply not usable: %@", std::string(error.what()));
    inReview_ = false;
  }

  const Value& push = valueForKey(launchOptions, UIApplicationLaunchOptionsRemoteNotificationKey);
  if (!push.is_null()) notificationsHandle(push, true);
  return true;
}

void AppDelegate::registerForNotifications(UIApplication& application) {
  if (doubleValue(Value(UIDevice::currentDevice().systemVersion())) >= 8.0) {
    application.registerUserNotificationSettings(kNotificationTypes);
    application.registerForRemoteNotifications();
  } else {
    application.registerForRemoteNotificationTypes(kNotificationTypes);
  }
}

void AppDelegate::createStores() {
  PListHandle::createStartupFiles();
  UsageAnalytics::shared().startWithAppkey(AppSettings::current().analyticsAppKey());
  UsageAnalytics::shared().setAppVersion(NSBundle::mainBundle()->shortVersion());
  AdKits::shared().setServerAddress(AppSettings::current().adServerAddress());
  // A database that cannot open is logged by initDatabase; the app still runs, its cache empty.
  if (SqliteHandle::initDatabase()) {
    if (const auto keys = SqliteHandle::videoKeys()) CacheLeftovers::removeUnknownEpisodes(*keys);
  }
  DownloadControl::sharedInstance();
}

void AppDelegate::requestStartupSwitches() {
  NSNotificationCenter::defaultCenter().addObserver<AppDelegate>(
      shared_from_this(), kReachabilityChangedNotification, nullptr,
      [](AppDelegate& self, const NSNotification& note) { self.reachabilityChanged(note); });
  const auto settings = AppSettings::current();
  hostReach_ = Reachability::reachabilityWithHostName(settings.probeHost());
  hostReach_->startNotifier();

  Value params = Value::object();
  params["id"] = VendorIdentifier::identifierForVendor();
  params["t"] = "launch";
  params["p"] = "0";
  comm_ = Communication::create();
  comm_->setIsSync(true);
  comm_->setNeedDecrypt(true);
  comm_->setTotalTimeLimitSeconds(kStartupRequestSeconds);
  comm_->startRequestGet(settings.scriptAddress(AppSettings::Backend::Content, "init.php"), std::nullopt, params);

  // The envelope's status is not looked at: whatever data the reply carries counts.
  const auto& reply = comm_->apiRes();
  const Value noData;
  applyStartupSwitches(reply ? reply->data.value : noData);
}

void AppDelegate::applyStartupSwitches(const Value& data) {
  switches_ = StartupSwitches::read(data);
  inReview_ = switches_.inReview;
  for (const auto& share : switches_.share_list) {
    if (share->shareType == "weixin") WeChatClient::shared().registerApp(share->appid.value_or(""));
  }
  showAdSources();
  // Review mode is withdrawn only now: the shell shown for the ad sources is built with what the
  // reply said.
  if (!switches_.mismatch) return;
  NSLog("start-up reply not usable from \"%@\" on", *switches_.mismatch);
  inReview_ = switches_.reviewMode();
}

void AppDelegate::showAdSources() {
  if (!switches_.hasAdSources) return;
  // The splash needs the window (and so the tab shell) on screen before it covers it.
  if (window()) window()->makeKeyAndVisible();
  adBgColor_ = UIColor::colorWithPatternImage(StartupSplash::launchImage());
  if (switches_.currentAdConfig.is_object()) startSplash();
}

// The first entry alone decides; the splash keeps its objects for the rest of the process.
void AppDelegate::startSplash() { startupSplash_ = StartupSplash::start(switches_.currentAdConfig, window(), adBgColor_); }

void AppDelegate::applicationDidBecomeActive(UIApplication& /*application*/) {
  NSLog("applicationDidBecomeActive");
  if (inPlayer_) {
    if (auto player = player_.lock()) player->playerDidBecomeActive();
  }
  NSNotificationCenter::defaultCenter().postNotificationName(kAppDidActiveNotification);
}

void AppDelegate::applicationWillResignActive(UIApplication& /*application*/) { NSLog("applicationWillResignActive"); }

void AppDelegate::applicationDidEnterBackground(UIApplication& /*application*/) {
  NSLog("applicationDidEnterBackground");
}

void AppDelegate::applicationWillEnterForeground(UIApplication& /*application*/) {
  NSLog("applicationWillEnterForeground");
}

void AppDelegate::applicationDidReceiveRemoteNotification(UIApplication& /*application*/, const Value& payload) {
  if (payload.is_object() && payload.contains("aps")) notificationsHandle(payload, false);
}

void AppDelegate::notificationsHandle(const Value& payload, bool /*launchApp*/) {
  auto& application = UIApplication::sharedApplication();
  application.setApplicationIconBadgeNumber(0);
  const Value& videoId = valueForKey(payload, "videoid");
  if (application.applicationState() == UIApplicationState::Active) return;
  const auto tabs = rootTabBar(window());
  if (!tabs) return;

  Value attributes = Value::object();
  if (!videoId.is_null()) attributes["videoid"] = videoId;
  UsageAnalytics::shared().event(kPushLaunchEvent, attributes);

  const auto titleId = pushedTitleId(videoId);
  if (!titleId) return;
  RunLoop::main().after(kDetailPushDelay, weakBind(tabs, [titleId = *titleId](UITabBarController& shell) {
    const auto navigation = std::dynamic_pointer_cast<UINavigationController>(shell.selectedViewController());
    const auto storyboard = UIStoryboard::storyboardWithName(AppStoryboard::kName);
    if (!navigation || !storyboard) return;
    const auto screen = storyboard->instantiateViewControllerWithIdentifier(AppStoryboard::kDetailScene);
    const auto detail = std::dynamic_pointer_cast<DetailInput>(screen);
    if (!detail) return;
    detail->setVid(titleId);
    navigation->pushViewController(screen, true);
  }));
}

void AppDelegate::applicationDidRegisterForRemoteNotifications(UIApplication& /*application*/,
                                                               const DeviceToken& token) {
  appToken_ = token.description();
  const auto settings = AppSettings::current();
  const auto enciphered = NSString_DES::encryptUseDESWithkey(appToken_, settings.backendKey());
  // Without the cipher the backend could not read the token; the failure is already logged.
  if (!enciphered) return;
  if (!comm_) comm_ = Communication::create();
  comm_->setIsSync(false);
  const auto bundle = NSBundle::mainBundle();
  Value fields = Value::object();
  fields["v"] = bundle->shortVersion();
  fields["dt"] = *enciphered;
  fields["bid"] = bundle->bundleIdentifier();
  comm_->startRequestPost(settings.scriptAddress(AppSettings::Backend::Report, "add_device_kelpowin.php"), std::nullopt,
                          fields);
}

void AppDelegate::reachabilityChanged(const NSNotification& /*notification*/) {
  if (!hostReach_) return;
  if (hostReach_->currentReachabilityStatus() == NetworkStatus::ReachableViaWiFi) return;
  DownloadControl::sharedInstance()->cancelAllDownloads();
  if (inPlayer_ && !showNetworkAlert_) showNetworkAlert();
}

void AppDelegate::showNetworkAlert() {
  auto alert = UIAlertView::create("提示", "系统监测到您处于非WiFi状态，已经暂停播放/下载", weak_from_this(), "退出",
                                   {"继续播放"});
  alert->setTag(kNetworkAlertTag);
  alert->show();
  showNetworkAlert_ = true;
}

void AppDelegate::alertViewClickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) {
  // Any other alert of the delegate is the splash's, which comes with the ad subsystem.
  if (alertView.tag() != kNetworkAlertTag) return;
  showNetworkAlert_ = false;
  if (buttonIndex != alertView.cancelButtonIndex()) return;
  if (auto player = player_.lock()) player->event_touch_close();
}

void AppDelegate::addBadgeInTabbar(size_t index, long count, bool append) {
  const auto tabs = rootTabBar(window());
  if (!tabs || index >= tabs->tabBar()->items().size()) return;
  const auto& item = tabs->tabBar()->items()[index];
  if (count == 0) {
    item->setBadgeValue(std::nullopt);
    return;
  }
  if (append && item->badgeValue()) count += integerValue(Value(*item->badgeValue()));
  item->setBadgeValue(std::to_string(count));
}

std::optional<UIInterfaceOrientationMask> AppDelegate::applicationSupportedInterfaceOrientations(
    UIApplication& /*application*/, const UIWindow& /*window*/) {
  return inPlayer_ ? UIInterfaceOrientationMaskLandscapeRight : UIInterfaceOrientationMaskPortrait;
}

bool AppDelegate::applicationOpenURL(UIApplication& /*application*/, const std::string& url,
                                     const std::string& sourceApplication, const Value& /*annotation*/) {
  NSLog("%@", sourceApplication);
  if (sourceApplication == WeChatClient::kSourceApplication) return WeChatClient::shared().handleOpenURL(url, shareManager_);
  if (sourceApplication == "com.sina.weibo") return WeiboClient::shared().handleOpenURL(url, shareManager_);
  return true;
}

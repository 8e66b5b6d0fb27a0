/*
 * Tests the app delegate's services after a launch with an empty configuration. These cover push
 * payloads, network changes while the player is open, push token registration, tab badges, URLs
 * returned by share apps, activation order and orientation. AppLaunchFixture supplies delegate,
 * shell, server and a time loop the tests advance. Each test drives UIApplication into a state,
 * then checks the navigation stack, visible alerts, recorded analytics events or backend requests.
 */
#include "app/AppLaunchFixture.h"
#include "browse/DetailViewController.h"
#include "core/context/AppSettings.h"
#include "core/crypto/NSString_DES.h"
#include "download/DownloadControl.h"
#include "download/VideoDownloader.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/kits/UsageAnalytics.h"
#include "platform/kits/WeChatClient.h"
#include "platform/net/NetworkState.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/InstallPushToken.h"
#include "platform/ui/UINavigationController.h"
#include "support/HangGuard.h"

namespace {

// Counts the closes and activations the delegate sends to the open player.
class FakePlayer : public AppContext::Player {
 public:
  void event_touch_close() override { ++closes; }
  void playerDidBecomeActive() override { ++activations; }
  int closes = 0;
  int activations = 0;
};

// Records the error or status codes of responses the share clients hand back. Requests are
// ignored.
class RecordingShareHandler : public ShareReturnHandler {
 public:
  void onReq(const WeChatRequest&) override {}
  void onResp(const WeChatResponse& response) override { weChatCodes.push_back(response.errCode); }
  void didReceiveWeiboRequest(const WeiboRequest&) override {}
  void didReceiveWeiboResponse(const WeiboResponse& response) override { weiboCodes.push_back(response.statusCode); }
  std::vector<long> weChatCodes;
  std::vector<long> weiboCodes;
};

class ServicesTest : public AppLaunchFixture {
 protected:
  ServicesTest() { launchWith(Value::object()); }

  std::shared_ptr<UINavigationController> selectedNavigation() const {
    return std::dynamic_pointer_cast<UINavigationController>(shell()->selectedViewController());
  }
  std::shared_ptr<DetailViewController> pushedDetail() const {
    return std::dynamic_pointer_cast<DetailViewController>(selectedNavigation()->topViewController());
  }
  // Both steps are needed: the network alert and the activation call reach the player only when
  // the delegate is marked in the player and holds it.
  void openPlayer() {
    delegate->setInPlayer(true);
    delegate->setPlayer(player);
  }

  std::shared_ptr<FakePlayer> player = std::make_shared<FakePlayer>();

  // The analytics events, without the page views the screens report as they appear.
  static std::vector<UsageAnalytics::Record> events() {
    std::vector<UsageAnalytics::Record> found;
    for (const auto& record : UsageAnalytics::shared().records()) {
      if (record.kind == UsageAnalytics::Kind::Event) found.push_back(record);
    }
    return found;
  }
};

TEST_F(ServicesTest, APushTappedInTheForegroundOnlyClearsTheBadge) {
  auto& application = UIApplication::sharedApplication();
  application.setApplicationIconBadgeNumber(5);
  // A push received while active only resets the badge. After a second, the stack still has one
  // screen and no event has been logged.
  application.receivePush({{"aps", {{"alert", "new"}}}, {"videoid", "42"}});
  time.loop().advance(1.0);

  EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
  EXPECT_EQ(selectedNavigation()->viewControllers().size(), 1u);
  EXPECT_TRUE(events().empty());
}

TEST_F(ServicesTest, APushTappedFromTheBackgroundOpensTheTitleAfterAFifthOfASecond) {
  auto& application = UIApplication::sharedApplication();
  application.enterBackground();
  // Coming back from the background with a push pushes the detail screen at 0.2 s, not 0.19 s. One
  // push-launch event carries the payload's videoid.
  application.enterForeground({.push = Value{{"aps", {{"alert", "new"}}}, {"videoid", 42}}});

  time.loop().advance(0.19);
  EXPECT_EQ(selectedNavigation()->viewControllers().size(), 1u);
  time.loop().advance(0.01);
  ASSERT_TRUE(pushedDetail());
  EXPECT_EQ(pushedDetail()->vid(), "42");
  EXPECT_EQ(events(), (std::vector<UsageAnalytics::Record>{
                          {UsageAnalytics::Kind::Event, AppDelegate::kPushLaunchEvent, {{"videoid", 42}}}}));
}

TEST_F(ServicesTest, OnlyAWholeNonZeroTitleIdOpensADetailScreen) {
  struct Case {
    const char* name;
    Value payload;
    const char* opened;  // null: nothing opens
  };
  // Whole numbers and numeric strings open a screen. Zero, fractions, strings with other
  // characters, booleans and a missing id open nothing.
  const std::vector<Case> cases{
      {"number", {{"aps", 1}, {"videoid", 7}}, "7"},
      {"text", {{"aps", 1}, {"videoid", "7"}}, "7"},
      {"zero", {{"aps", 1}, {"videoid", 0}}, nullptr},
      {"zero text", {{"aps", 1}, {"videoid", "0"}}, nullptr},
      {"fraction", {{"aps", 1}, {"videoid", 7.5}}, nullptr},
      {"text with letters", {{"aps", 1}, {"videoid", "7; drop"}}, nullptr},
      {"boolean", {{"aps", 1}, {"videoid", true}}, nullptr},
      {"missing", {{"aps", 1}}, nullptr},
  };
  auto& application = UIApplication::sharedApplication();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Pops back to the root and lets the pop settle, so each case starts from a one-screen stack.
    selectedNavigation()->popToRootViewControllerAnimated(false);
    time.loop().advance(1.0);
    application.enterBackground();
    application.enterForeground({.push = c.payload});
    time.loop().advance(1.0);
    if (c.opened) {
      ASSERT_TRUE(pushedDetail());
      EXPECT_EQ(pushedDetail()->vid(), c.opened);
    } else {
      EXPECT_EQ(selectedNavigation()->viewControllers().size(), 1u);
    }
  }
}

TEST_F(ServicesTest, APushWithoutApsIsIgnored) {
  auto& application = UIApplication::sharedApplication();
  application.setApplicationIconBadgeNumber(3);
  application.enterBackground();
  // Without "aps", the payload neither clears the badge (still 3) nor opens anything.
  application.enterForeground({.push = Value{{"videoid", 42}}});
  time.loop().advance(1.0);
  EXPECT_EQ(application.applicationIconBadgeNumber(), 3);
  EXPECT_EQ(selectedNavigation()->viewControllers().size(), 1u);
}

TEST_F(ServicesTest, LeavingWifiPausesCachingAndWarnsAnOpenPlayerOnce) {
  const auto manager = DownloadControl::sharedInstance();
  // A claimed video download lets the test see caching pause once the network leaves wifi.
  ASSERT_TRUE(manager->claim("video", std::make_shared<VideoDownloader>(manager)));
  openPlayer();

  NetworkState::set(NetworkStatus::ReachableViaWWAN);
  time.loop().runUntilIdle();
  EXPECT_TRUE(manager->downloadVideos().empty());
  // The move to cellular already showed the alert, so going unreachable next must not add a second
  // one.
  NetworkState::set(NetworkStatus::NotReachable);
  time.loop().runUntilIdle();

  const auto alerts = AlertStack::shared().visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->tag(), AppDelegate::kNetworkAlertTag);
  EXPECT_EQ(alerts[0]->title(), "提示");
  EXPECT_EQ(alerts[0]->message(), "系统监测到您处于非WiFi状态，已经暂停播放/下载");
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "退出");
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(1), "继续播放");
}

TEST_F(ServicesTest, NetworkChangesWithoutAPlayerOrOntoWifiShowNothing) {
  // A change with no player open, or a move onto wifi with one open, shows no alert.
  NetworkState::set(NetworkStatus::NotReachable);
  time.loop().runUntilIdle();
  openPlayer();
  NetworkState::set(NetworkStatus::ReachableViaWiFi);
  time.loop().runUntilIdle();
  EXPECT_TRUE(AlertStack::shared().visibleAlerts().empty());
}

TEST_F(ServicesTest, TheNetworkAlertClosesThePlayerOnlyOnQuit) {
  openPlayer();
  NetworkState::set(NetworkStatus::ReachableViaWWAN);
  time.loop().runUntilIdle();
  // The second button keeps the player. On the next change the alert shows again, and the first
  // button closes the player once.
  ASSERT_TRUE(AlertStack::shared().answer("继续播放"));
  EXPECT_EQ(player->closes, 0);

  // The answered alert may show again on the next change.
  NetworkState::set(NetworkStatus::NotReachable);
  time.loop().runUntilIdle();
  ASSERT_TRUE(AlertStack::shared().answer("退出"));
  EXPECT_EQ(player->closes, 1);
}

TEST_F(ServicesTest, QuitAfterThePlayerIsGoneSendsNothing) {
  openPlayer();
  NetworkState::set(NetworkStatus::ReachableViaWWAN);
  time.loop().runUntilIdle();
  // With the player released, the quit answer is still accepted, and the delegate no longer holds
  // a player.
  player.reset();
  EXPECT_TRUE(AlertStack::shared().answer("退出"));
  EXPECT_FALSE(delegate->player());
}

// The token a registration request carries, deciphered.
std::string sentToken(const BackendServer::RecordedRequest& request) {
  // The third form field carries the token enciphered with the backend key. A value that does not
  // decipher gives an empty string.
  return NSString_DES::decryptUseDESWithkey(request.form.at(2).second, AppSettings::current().backendKey())
      .value_or("");
}

TEST_F(ServicesTest, TheLaunchRegistersAndSendsTheInstallsOwnToken) {
  // Registration is asynchronous, so the loop runs until the launch's own request has arrived.
  ASSERT_TRUE(time.loop().runUntil([&] { return !server.requestsFor("/add_device_kelpowin.php").empty(); },
                                   kHangGuard));
  const std::string token = InstallPushToken::token().description();
  EXPECT_EQ(delegate->appToken(), token);
  EXPECT_EQ(sentToken(server.requestsFor("/add_device_kelpowin.php").front()), token);
}

TEST_F(ServicesTest, TheTokenIsRegisteredWithItsFieldsInOrderAndEnciphered) {
  // The launch's own registration goes first.
  ASSERT_TRUE(time.loop().runUntil([&] { return !server.requestsFor("/add_device_kelpowin.php").empty(); },
                                   kHangGuard));
  // The five bytes become "<01ab02cd ef>", in blocks of four bytes. Delivering them starts a
  // second registration.
  UIApplication::sharedApplication().deliverDeviceToken(DeviceToken({0x01, 0xab, 0x02, 0xcd, 0xef}));
  EXPECT_EQ(delegate->appToken(), "<01ab02cd ef>");

  ASSERT_TRUE(time.loop().runUntil([&] { return server.requestsFor("/add_device_kelpowin.php").size() == 2; },
                                   kHangGuard));
  const auto request = server.requestsFor("/add_device_kelpowin.php").back();
  const auto bundle = NSBundle::mainBundle();
  EXPECT_EQ(request.method, "POST");
  // Fields come in the order app, v, dt, bid. app and bid both carry the bundle identifier.
  ASSERT_EQ(request.form.size(), 4u);
  EXPECT_EQ(request.form[0], (std::pair<std::string, std::string>{"app", bundle->bundleIdentifier()}));
  EXPECT_EQ(request.form[1], (std::pair<std::string, std::string>{"v", bundle->shortVersion()}));
  EXPECT_EQ(request.form[2].first, "dt");
  EXPECT_EQ(NSString_DES::decryptUseDESWithkey(request.form[2].second, AppSettings::current().backendKey()),
            "<01ab02cd ef>");
  EXPECT_EQ(request.form[3], (std::pair<std::string, std::string>{"bid", bundle->bundleIdentifier()}));
}

TEST_F(ServicesTest, BadgeArithmetic) {
  struct Case {
    std::optional<std::string> before;
    long count;
    bool append;
    std::optional<std::string> after;
  };
  // Appending adds to a numeric badge ("3" + 1 = "4") or starts from none; replacing sets the
  // count. A zero count clears the badge, and a non-numeric badge counts as nothing ("x" + 2 =
  // "2").
  const std::vector<Case> cases{
      {"3", 1, true, "4"},          {std::nullopt, 1, true, "1"}, {"3", 1, false, "1"},
      {"3", 0, true, std::nullopt}, {"x", 2, true, "2"},
  };
  const auto& item = shell()->tabBar()->items()[MainViewController::kLocalTabIndex];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before.value_or("none") + " + " + std::to_string(c.count));
    item->setBadgeValue(c.before);
    delegate->addBadgeInTabbar(MainViewController::kLocalTabIndex, c.count, c.append);
    EXPECT_EQ(item->badgeValue(), c.after);
  }
  // An index past the tab items changes nothing.
  delegate->addBadgeInTabbar(9, 1, true);  // no such tab: nothing happens
}

TEST_F(ServicesTest, ReturnedAddressesGoToTheirShareClients) {
  auto handler = std::make_shared<RecordingShareHandler>();
  delegate->setShareManager(handler);
  WeChatClient::shared().registerApp("wx42");
  auto& application = UIApplication::sharedApplication();
  // Builds the URLs each client returns after sending a message, with WeChat code -2 and Weibo
  // code 0.
  const auto weChatURL = WeChatClient::shared().returnedURL(WeChatClient::ReturnKind::SendMessageResponse, -2);
  const auto weiboURL = WeiboClient::shared().returnedURL(WeiboClient::ReturnKind::SendMessageResponse, 0);

  for (const auto& [url, source] : {std::pair{weChatURL, "com.tencent.xin"}, std::pair{weiboURL, "com.sina.weibo"},
                                    std::pair{std::string("other://x"), "com.other"}}) {
    application.enterBackground();
    application.enterForeground({.openURL = std::pair{url, std::string(source)}});
  }

  // Each client handles only its own URL and passes its code to the handler. The unknown URL is
  // still answered but reaches neither client.
  EXPECT_EQ(handler->weChatCodes, std::vector<long>{-2});
  EXPECT_EQ(handler->weiboCodes, std::vector<long>{0});
  const auto& returned = application.returnedURLs();
  ASSERT_EQ(returned.size(), 3u);
  EXPECT_TRUE(returned[0].answer);
  EXPECT_TRUE(returned[1].answer);
  EXPECT_TRUE(returned[2].answer);
  EXPECT_EQ(WeChatClient::shared().handledURLs().size(), 1u);
  EXPECT_EQ(WeiboClient::shared().handledURLs().size(), 1u);
}

TEST_F(ServicesTest, BecomingActiveWakesTheOpenPlayerThenPostsAppDidActive) {
  std::vector<std::string> order;
  // The observer lives as long as this shared_ptr. The notification records the player's
  // activation count when it arrives, so "1" shows the player was woken first.
  auto observer = std::make_shared<int>(0);
  NSNotificationCenter::defaultCenter().addObserver<int>(
      observer, AppDelegate::kAppDidActiveNotification, nullptr,
      [&](int&, const NSNotification&) { order.push_back("appDidActive:" + std::to_string(player->activations)); });
  openPlayer();
  UIApplication::sharedApplication().enterBackground();
  UIApplication::sharedApplication().enterForeground();
  EXPECT_EQ(order, std::vector<std::string>{"appDidActive:1"});
}

TEST_F(ServicesTest, TheWindowTurnsLandscapeRightOnlyWhileThePlayerIsOn) {
  auto& application = UIApplication::sharedApplication();
  // Portrait only while not in the player, and landscape right once inPlayer is set.
  EXPECT_EQ(delegate->applicationSupportedInterfaceOrientations(application, *delegate->window()),
            UIInterfaceOrientationMaskPortrait);
  delegate->setInPlayer(true);
  EXPECT_EQ(delegate->applicationSupportedInterfaceOrientations(application, *delegate->window()),
            UIInterfaceOrientationMaskLandscapeRight);
}

}  // namespace

/*
 * Drives the UIApplication singleton through launch, background and foreground passes, pushes,
 * returned addresses, orientation changes and system settings. A recording delegate and root
 * controller write each callback, tagged with the application state, into one shared event list
 * that the tests compare in order. The fixture gives each test a virtual clock whose loop the
 * tests run by hand to deliver answers the app defers. TearDown resets the shared app,
 * notification center, screen, device and WeChat client, so one test's state does not reach the
 * next.
 */
#include "platform/ui/UIApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/kits/WeChatClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/InstallPushToken.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"
#include "support/VirtualTime.h"

namespace {

using Events = std::vector<std::string>;

// Gives the word that recorded events carry for a state; "?" is reached only for a value outside
// the three enumerators.
std::string stateName(UIApplicationState state) {
  switch (state) {
    case UIApplicationState::Active:
      return "active";
    case UIApplicationState::Inactive:
      return "inactive";
    case UIApplicationState::Background:
      return "background";
  }
  return "?";
}

// Logs its load and appearance callbacks into the shared list, so tests can see where they fall
// between didFinishLaunching and didBecomeActive.
class RecordingRoot : public UIViewController {
 public:
  explicit RecordingRoot(Events& events) : events_(events) {}
  void viewDidLoad() override { events_.push_back("root viewDidLoad"); }
  void viewWillAppear(bool) override { events_.push_back("root viewWillAppear"); }
  void viewDidAppear(bool) override { events_.push_back("root viewDidAppear"); }

 private:
  // Refers to the fixture's list, which must outlive this controller.
  Events& events_;
};

// Writes down every call with the state it came in; shows the window itself during launch when
// told to (as start-up does when a splash follows), and routes share apps' addresses to WeChat.
class RecordingDelegate : public UIApplicationDelegate, public WeChatDelegate {
 public:
  explicit RecordingDelegate(Events& events) : events_(events) {}

  // Options are logged as JSON only when they are not null; the line after records whether the
  // root view has loaded yet, and the launch tests expect "no", so the view loads after this
  // returns.
  bool applicationDidFinishLaunching(UIApplication& app, const Value& options) override {
    note(app, "didFinishLaunching" + (options.is_null() ? std::string() : " " + options.dump()));
    events_.push_back(std::string("root view loaded: ") + (window()->rootViewController()->isViewLoaded() ? "yes" : "no"));
    // The launch test with this flag set checks that launch then adds no second round of
    // appearance callbacks.
    if (showWindowDuringLaunch) window()->makeKeyAndVisible();
    return true;
  }
  void applicationDidBecomeActive(UIApplication& app) override { note(app, "didBecomeActive"); }
  void applicationWillResignActive(UIApplication& app) override { note(app, "willResignActive"); }
  void applicationDidEnterBackground(UIApplication& app) override { note(app, "didEnterBackground"); }
  void applicationWillEnterForeground(UIApplication& app) override { note(app, "willEnterForeground"); }
  void applicationDidReceiveRemoteNotification(UIApplication& app, const Value& payload) override {
    note(app, "push " + payload.dump());
  }
  void applicationDidRegisterForRemoteNotifications(UIApplication& app, const DeviceToken& token) override {
    note(app, "token " + token.description());
  }
  bool applicationOpenURL(UIApplication& app, const std::string& url, const std::string& source, const Value&) override {
    note(app, "openURL from " + source);
    // Only addresses from the WeChat bundle id go to WeChatClient, with this delegate as the
    // receiver of the answer through onResp; self.lock() gives the owning pointer, which is why
    // SetUp fills self. Other sources are accepted with true.
    if (source == "com.tencent.xin") return WeChatClient::shared().handleOpenURL(url, std::static_pointer_cast<WeChatDelegate>(self.lock()));
    return true;
  }
  std::optional<UIInterfaceOrientationMask> applicationSupportedInterfaceOrientations(UIApplication&, const UIWindow&) override {
    // While inPlayer is set, the window may only be landscape right, otherwise only portrait; this
    // is what lets or stops the forced turns in the orientation tests.
    return inPlayer ? UIInterfaceOrientationMaskLandscapeRight : UIInterfaceOrientationMaskPortrait;
  }
  void onReq(const WeChatRequest&) override {}
  // Records the answer's error code, e.g. "wechat answer 0" for the response made with code 0, or
  // "wechat answer -2" for the one made with -2.
  void onResp(const WeChatResponse& response) override { events_.push_back("wechat answer " + std::to_string(response.errCode)); }

  bool showWindowDuringLaunch = false;
  bool inPlayer = false;
  std::weak_ptr<RecordingDelegate> self;

 private:
  // Appends the call's name with the state the app was in at that moment, e.g. "didBecomeActive
  // (active)".
  void note(UIApplication& app, const std::string& what) { events_.push_back(what + " (" + stateName(app.applicationState()) + ")"); }
  Events& events_;
};

// A screen that allows only what it is given and turns itself no further, as the player does; it
// tells the delegate it is on screen when it loads, as the player does.
class OrientedScreen : public UIViewController {
 public:
  // The loaded callback runs from viewDidLoad, so a test can change the delegate's inPlayer while
  // the screen is being presented.
  OrientedScreen(UIInterfaceOrientationMask supported, UIInterfaceOrientation preferred, std::function<void()> loaded)
      : supported_(supported), preferred_(preferred), loaded_(std::move(loaded)) {}
  void viewDidLoad() override { loaded_(); }
  bool shouldAutorotate() const override { return false; }
  UIInterfaceOrientationMask supportedInterfaceOrientations() const override { return supported_; }
  UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const override { return preferred_; }

 private:
  UIInterfaceOrientationMask supported_;
  UIInterfaceOrientation preferred_;
  std::function<void()> loaded_;
};

class UIApplicationTest : public ::testing::Test {
 protected:
  // A weak_ptr can only point at the delegate once a shared_ptr owns it, so it is filled here
  // after the member is made.
  void SetUp() override { delegate->self = delegate; }
  // The app and the other four objects are process-wide singletons; resetting each one gives the
  // next test a fresh start.
  void TearDown() override {
    app.reset();
    NSNotificationCenter::defaultCenter().reset();
    UIScreen::mainScreen().reset();
    UIDevice::currentDevice().reset();
    WeChatClient::shared().reset();
  }

  // The observer is added before launch so that it catches the didBecomeActive notification sent
  // during launch. It checks that the notification's object is the app and logs "notification",
  // which the tests expect right after "didBecomeActive". The default null options reach the
  // delegate as null, so nothing is logged after didFinishLaunching.
  void launch(const Value& options = nullptr) {
    NSNotificationCenter::defaultCenter().addObserver<RecordingDelegate>(
        delegate, UIApplicationDidBecomeActiveNotification, nullptr,
        [this](RecordingDelegate&, const NSNotification& note) {
          EXPECT_EQ(note.object(), ObjectId(&app));
          events.push_back("notification");
        });
    app.launch(delegate, root, options);
  }

  // Tests run this clock's loop with runOnce or runUntilIdle to deliver work the app defers, such
  // as token answers and layout after a turn.
  VirtualTime time;
  Events events;
  // Every test uses this same object; TearDown resets it.
  UIApplication& app = UIApplication::sharedApplication();
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>(events);
  std::shared_ptr<RecordingRoot> root = std::make_shared<RecordingRoot>(events);
};

// The expected order is: didFinishLaunching while inactive with its options, then the root view
// loads and appears, then didBecomeActive, then the notification. Afterward the key window covers
// the screen and holds the root view as its first subview.
TEST_F(UIApplicationTest, LaunchShowsTheWindowAfterDidFinishLaunchingAndNotifiesAfterDidBecomeActive) {
  launch(Value{{UIApplicationLaunchOptionsRemoteNotificationKey, {{"videoid", 7}}}});
  EXPECT_EQ(events, (Events{
                        R"(didFinishLaunching {"UIApplicationLaunchOptionsRemoteNotificationKey":{"videoid":7}} (inactive))",
                        "root view loaded: no",
                        "root viewDidLoad",
                        "root viewWillAppear",
                        "root viewDidAppear",
                        "didBecomeActive (active)",
                        "notification",
                    }));
  const auto window = app.keyWindow();
  ASSERT_TRUE(window && window->isKeyWindow());
  EXPECT_EQ(window->frame(), UIScreen::mainScreen().bounds());
  EXPECT_EQ(window->subviews().front(), root->view());
}

// The delegate already showed the window, and the events hold one round of appearance callbacks. A
// view added later comes after the root in subviews, and a further makeKeyAndVisible does not
// reorder them.
TEST_F(UIApplicationTest, AWindowShownDuringLaunchIsNotShownAgainAndAddedViewsLieAboveTheRoot) {
  delegate->showWindowDuringLaunch = true;
  launch();
  EXPECT_EQ(events, (Events{"didFinishLaunching (inactive)", "root view loaded: no", "root viewDidLoad", "root viewWillAppear",
                            "root viewDidAppear", "didBecomeActive (active)", "notification"}));
  auto splash = UIView::create(app.keyWindow()->bounds());
  app.keyWindow()->addSubview(splash);
  app.keyWindow()->makeKeyAndVisible();
  EXPECT_EQ(app.keyWindow()->subviews(), (std::vector<std::shared_ptr<UIView>>{root->view(), splash}));
}

// A push received while running arrives active. A push carried by enterForeground arrives after
// willEnterForeground while still inactive, before didBecomeActive.
TEST_F(UIApplicationTest, ATappedPushArrivesWhileInactiveAndAPushWhileRunningWhileActive) {
  launch();
  events.clear();
  app.receivePush(Value{{"aps", {{"badge", 1}}}});
  app.enterBackground();
  app.enterForeground({.push = Value{{"videoid", "12"}}});
  EXPECT_EQ(events, (Events{
                        R"(push {"aps":{"badge":1}} (active))",
                        "willResignActive (active)",
                        "didEnterBackground (background)",
                        "willEnterForeground (inactive)",
                        R"(push {"videoid":"12"} (inactive))",
                        "didBecomeActive (active)",
                        "notification",
                    }));
}

// Each foreground pass with an address is kept in returnedURLs with whether it was handled.
// WeChat's own returned address is handled, the "wxother" address from the same source is refused,
// and the address from another source is accepted by the delegate's default true.
TEST_F(UIApplicationTest, ReturnedAddressesReachTheDelegateBeforeItBecomesActiveWithItsAnswerRecorded) {
  launch();
  WeChatClient::shared().registerApp("wxabc");
  const auto returned = WeChatClient::shared().returnedURL(WeChatClient::ReturnKind::SendMessageResponse, 0);
  events.clear();
  app.enterBackground();
  app.enterForeground({.openURL = std::pair{returned, std::string("com.tencent.xin")}});
  app.enterBackground();
  app.enterForeground({.openURL = std::pair{std::string("wxother://resp?code=0"), std::string("com.tencent.xin")}});
  app.enterBackground();
  app.enterForeground({.openURL = std::pair{std::string("foo://bar"), std::string("com.example.other")}});

  EXPECT_EQ(app.returnedURLs(), (std::vector<UIApplication::ReturnedURL>{
                                    {returned, "com.tencent.xin", true},
                                    {"wxother://resp?code=0", "com.tencent.xin", false},
                                    {"foo://bar", "com.example.other", true},
                                }));
  // Entries 0 and 1 are the first background pass. Entries 2 to 5 show that the WeChat answer is
  // delivered inside openURL, before didBecomeActive.
  EXPECT_EQ(std::vector<std::string>(events.begin() + 2, events.begin() + 6),
            (Events{"willEnterForeground (inactive)", "openURL from com.tencent.xin (inactive)", "wechat answer 0",
                    "didBecomeActive (active)"}));
}

// Without a background pass, openReturnedURL takes the source from the address's scheme when none
// is given: the registered WeChat address gets "com.tencent.xin", and "foo" gets an empty source.
// The app stays active, and the answer code -2 still reaches the delegate.
TEST_F(UIApplicationTest, AnAddressAnotherAppOpensComesFromTheAppOfItsScheme) {
  launch();
  WeChatClient::shared().registerApp("wxabc");
  const auto returned = WeChatClient::shared().returnedURL(WeChatClient::ReturnKind::SendMessageResponse, -2);
  EXPECT_TRUE(app.openReturnedURL(returned));
  EXPECT_FALSE(app.openReturnedURL("wxother://resp?code=0", WeChatClient::kSourceApplication));
  EXPECT_TRUE(app.openReturnedURL("foo://bar"));
  EXPECT_EQ(app.returnedURLs(), (std::vector<UIApplication::ReturnedURL>{
                                    {returned, "com.tencent.xin", true},
                                    {"wxother://resp?code=0", "com.tencent.xin", false},
                                    {"foo://bar", "", true},
                                }));
  EXPECT_EQ(app.applicationState(), UIApplicationState::Active);
  EXPECT_NE(std::find(events.begin(), events.end(), "wechat answer -2"), events.end());
}

// With setAnswersSends on, sendReq answers nothing at once; one loop pass brings the app back
// through the foreground with a returned address whose answer code 0 reaches the delegate. The
// slice skips the two entries before willEnterForeground.
TEST_F(UIApplicationTest, TheDemosWeChatAppAnswersASentMessageAsSentOnALaterPass) {
  launch();
  WeChatClient::shared().registerApp("wxabc");
  WeChatClient::shared().setAnswersSends(true);
  events.clear();
  WeChatClient::shared().sendReq({});
  EXPECT_TRUE(events.empty());
  time.loop().runOnce();
  EXPECT_EQ(std::vector<std::string>(events.begin() + 2, events.begin() + 5),
            (Events{"willEnterForeground (inactive)", "openURL from com.tencent.xin (inactive)", "wechat answer 0"}));
}

// The description is the bytes in lowercase hex inside angle brackets, four bytes to a group: 0f
// a0 12 34 then ff gives "<0fa01234 ff>".
TEST_F(UIApplicationTest, TheTokenArrivesAsItsDescriptionText) {
  launch();
  events.clear();
  app.deliverDeviceToken(DeviceToken({0x0f, 0xa0, 0x12, 0x34, 0xff}));
  EXPECT_EQ(events, (Events{"token <0fa01234 ff> (active)"}));
}

// Forcing the value 3 while the delegate allows only portrait leaves the screen at 320 by 568.
// Once inPlayer allows landscape right, the same force turns the status bar and swaps the screen
// to 568 by 320. The device records both forced values.
TEST_F(UIApplicationTest, AForcedLandscapeTurnsTheScreenOnlyWhileTheDelegateAllowsIt) {
  launch();
  UIDevice::currentDevice().setOrientation(3);
  EXPECT_EQ(UIScreen::mainScreen().bounds(), CGRect::make(0, 0, 320, 568));

  delegate->inPlayer = true;
  UIDevice::currentDevice().setOrientation(3);
  EXPECT_EQ(app.statusBarOrientation(), UIInterfaceOrientation::LandscapeRight);
  EXPECT_EQ(UIScreen::mainScreen().bounds(), CGRect::make(0, 0, 568, 320));
  EXPECT_EQ(UIDevice::currentDevice().forcedOrientations(), (std::vector<long>{3, 3}));
}

// Presenting the landscape-only screen turns the window at once and sizes the presented view to
// the turned bounds, while the covered root keeps its portrait frame even after the loop runs.
// After dismissal the window stays turned until the loop runs. Then it is portrait again, and the
// root view is back in the window with a frame equal to its bounds.
TEST_F(UIApplicationTest, APresentedLandscapeScreenTurnsTheWindowAndItsDismissalTurnsItBack) {
  launch();
  const auto window = app.keyWindow();
  auto screen = std::make_shared<OrientedScreen>(UIInterfaceOrientationMaskLandscapeRight,
                                                 UIInterfaceOrientation::LandscapeRight, [this] { delegate->inPlayer = true; });
  ASSERT_TRUE(root->presentViewController(screen, false));
  EXPECT_EQ(app.statusBarOrientation(), UIInterfaceOrientation::LandscapeRight);
  EXPECT_EQ(window->bounds(), CGRect::make(0, 0, 568, 320));
  EXPECT_EQ(screen->view()->frame(), CGRect::make(0, 0, 568, 320));
  time.loop().runUntilIdle();
  EXPECT_EQ(root->view()->frame(), CGRect::make(0, 0, 320, 568)) << "the covered screen never lays out turned";

  delegate->inPlayer = false;
  ASSERT_TRUE(screen->dismissViewControllerAnimated(false));
  EXPECT_EQ(window->bounds(), CGRect::make(0, 0, 568, 320)) << "turned back once the screen has gone";
  time.loop().runUntilIdle();
  EXPECT_EQ(app.statusBarOrientation(), UIInterfaceOrientation::Portrait);
  EXPECT_EQ(window->bounds(), CGRect::make(0, 0, 320, 568));
  EXPECT_EQ(root->view()->frame(), window->bounds());
  EXPECT_EQ(root->view()->superview(), window);
}

// The preferred orientation is used when the screen allows it, otherwise the first allowed one, as
// landscape right for the landscape mask. The screen stays portrait when portrait is already
// allowed, or when the delegate permits nothing the screen needs. Each case dismisses and checks
// the return to portrait before the next case starts.
TEST_F(UIApplicationTest, APresentationTurnsToThePreferredOrientationElseTheFirstAllowedAndOnlyWhenItMust) {
  struct Case {
    const char* name;
    UIInterfaceOrientationMask supported;
    UIInterfaceOrientation preferred;
    bool delegateAllowsLandscape;
    UIInterfaceOrientation turnedTo;
  };
  const std::vector<Case> cases{
      {"landscape right only", UIInterfaceOrientationMaskLandscapeRight, UIInterfaceOrientation::LandscapeRight, true,
       UIInterfaceOrientation::LandscapeRight},
      {"the preferred one not allowed", UIInterfaceOrientationMaskLandscape, UIInterfaceOrientation::Portrait, true,
       UIInterfaceOrientation::LandscapeRight},
      {"the current one allowed", UIInterfaceOrientationMaskAllButUpsideDown, UIInterfaceOrientation::LandscapeRight, false,
       UIInterfaceOrientation::Portrait},
      {"none that the window allows", UIInterfaceOrientationMaskLandscapeRight, UIInterfaceOrientation::LandscapeRight,
       false, UIInterfaceOrientation::Portrait},
  };
  launch();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = std::make_shared<OrientedScreen>(c.supported, c.preferred,
                                                   [this, &c] { delegate->inPlayer = c.delegateAllowsLandscape; });
    ASSERT_TRUE(root->presentViewController(screen, false));
    time.loop().runUntilIdle();
    EXPECT_EQ(app.statusBarOrientation(), c.turnedTo);
    EXPECT_EQ(screen->view()->frame(), app.keyWindow()->bounds());
    delegate->inPlayer = false;
    ASSERT_TRUE(screen->dismissViewControllerAnimated(false));
    time.loop().runUntilIdle();
    EXPECT_EQ(app.statusBarOrientation(), UIInterfaceOrientation::Portrait);
  }
}

// A hidden status bar still leaves the root view the window's full bounds. Registrations are kept
// in call order with their argument, 0 for the plain remote call. canOpenURL says yes for the
// app-store address and no for an unlisted scheme until setCanOpenScheme. openURL records every
// address, even when setOpenURLAnswer makes it return false.
TEST_F(UIApplicationTest, SystemWideSettingsAndOpenedAddressesAreRecorded) {
  launch();
  app.setApplicationIconBadgeNumber(0);
  app.setStatusBarHidden(true, UIStatusBarAnimation::Fade);
  app.setStatusBarStyle(UIStatusBarStyle::LightContent);
  app.registerUserNotificationSettings(7);
  app.registerForRemoteNotifications();
  EXPECT_EQ(app.statusBar(), (UIApplication::StatusBar{true, UIStatusBarStyle::LightContent}));
  EXPECT_EQ(root->view()->frame(), app.keyWindow()->bounds()) << "the status bar takes no room";
  using Kind = UIApplication::RegistrationKind;
  EXPECT_EQ(app.notificationRegistrations(),
            (std::vector<UIApplication::Registration>{{Kind::UserNotificationSettings, 7}, {Kind::RemoteNotifications, 0}}));

  EXPECT_TRUE(app.canOpenURL("itms-apps://itunes.example/app"));
  EXPECT_FALSE(app.canOpenURL("baiduboxapp://open"));
  app.setCanOpenScheme("baiduboxapp", true);
  EXPECT_TRUE(app.canOpenURL("baiduboxapp://open"));
  EXPECT_TRUE(app.openURL("http://a.example/"));
  app.setOpenURLAnswer(false);
  EXPECT_FALSE(app.openURL("http://b.example/"));
  EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"http://a.example/", "http://b.example/"}));
}

TEST_F(UIApplicationTest, ARegistrationIsAnsweredOnTheNextPassWithTheInstallsOwnToken) {
  // Gives the install a fresh home, whose library folder must hold the stored token file once the
  // first answer has come.
  TempHome home;
  launch();
  const auto tokens = [this] {
    Events found;
    for (const auto& event : events) {
      if (event.starts_with("token ")) found.push_back(event);
    }
    return found;
  };
  app.registerForRemoteNotifications();
  EXPECT_TRUE(tokens().empty()) << "the service answers later";
  time.loop().runOnce();
  ASSERT_EQ(tokens().size(), 1u);
  // 32 bytes: 64 digits in 8 groups of 4 bytes.
  EXPECT_EQ(tokens()[0].size(), std::string("token <> (active)").size() + 64 + 7);
  EXPECT_TRUE(std::filesystem::exists(AppHome::library() / InstallPushToken::kFileName));

  // The same install gets the same token, whichever way it asks.
  app.registerForRemoteNotificationTypes(7);
  time.loop().runOnce();
  ASSERT_EQ(tokens().size(), 2u);
  EXPECT_EQ(tokens()[1], tokens()[0]);

  // A registration of an app that has gone by the time the answer comes gets none.
  app.registerForRemoteNotifications();
  // Resetting and relaunching before the loop runs means the pending answer adds no token, so the
  // count stays at two.
  app.reset();
  launch();
  time.loop().runOnce();
  EXPECT_EQ(tokens().size(), 2u);
}

// With an opener set, only http and https addresses are handed to it and return true, matched
// whatever their case; all others return false. Each of the four calls writes one log line, and
// the refused address appears in the log.
TEST_F(UIApplicationTest, WebAddressesGoToTheOpenerAndOtherSchemesAreRefused) {
  launch();
  std::vector<std::string> handed;
  app.setURLOpener([&handed](const std::string& url) { handed.push_back(url); });
  const LogCapture log;
  EXPECT_TRUE(app.openURL("http://a.example/"));
  EXPECT_TRUE(app.openURL("HTTPS://b.example/"));
  EXPECT_FALSE(app.openURL("itms-apps://itunes.example/app"));
  EXPECT_FALSE(app.openURL("javascript:alert(1)"));
  EXPECT_EQ(handed, (std::vector<std::string>{"http://a.example/", "HTTPS://b.example/"}));
  EXPECT_EQ(log.lines().size(), 4u) << "one line each";
  EXPECT_TRUE(log.contains("itms-apps://itunes.example/app"));
}

TEST_F(UIApplicationTest, RunLaunchesWithTheMadeDelegateAndRootThenReturnsWhenTheLoopStops) {
  // When both factories give null, run returns 1.
  EXPECT_EQ(Application::run([] { return nullptr; }, [] { return nullptr; }), 1);
  time.loop().stop();
  // With the loop stopped in advance, run launches with the made delegate and root and returns 0,
  // leaving the app active with the root view loaded.
  EXPECT_EQ(Application::run([this] { return delegate; }, [this] { return root; }), 0);
  EXPECT_EQ(app.delegate(), delegate);
  EXPECT_EQ(app.applicationState(), UIApplicationState::Active);
  EXPECT_TRUE(root->isViewLoaded());
}

}  // namespace

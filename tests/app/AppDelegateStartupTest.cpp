/*
 * Drives a full launch of the app delegate against the fake backend and checks what start-up
 * leaves behind. It covers the single init request and how each field of its reply sets the
 * delegate's switches. It also checks the tab shell and its navigation bars, the stores and cache
 * on disk, analytics and push registration, and launching from a push. Each test goes through
 * launchWith or launch from AppLaunchFixture, which plants the /init.php reply and then launches.
 * restart() between launches starts a new process in the same home, so files written earlier
 * persist while the delegate is built again.
 */
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/AppLaunchFixture.h"
#include "browse/DetailViewController.h"
#include "core/context/AppSettings.h"
#include "core/store/PListHandle.h"
#include "core/store/SqliteHandle.h"
#include "core/ui/UINavigationBar_CustomBackground.h"
#include "download/CacheFolder.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/VendorIdentifier.h"
#include "platform/kits/UsageAnalytics.h"
#include "platform/kits/WeChatClient.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"

namespace {

using StartupTest = AppLaunchFixture;

// Tab image names in shell order when every tab shows; kReviewTabs is the same list without the
// local tab, as tabImages() reports them.
const std::vector<std::string> kAllTabs{"home", "list", "local", "setting"};
const std::vector<std::string> kReviewTabs{"home", "list", "setting"};

// The bar's look as a person sees it: its tint and the colour of the title it shows.
void expectAppLook(const UINavigationBar& bar) {
  EXPECT_EQ(bar.barTintColor(), UINavigationBar_CustomBackground::barTintColor());
  // An ASSERT inside this void helper returns from the helper only, so the calling test's later
  // checks still run.
  ASSERT_TRUE(bar.titleTextAttributes());
  EXPECT_EQ(bar.titleTextAttributes()->foregroundColor, UIColor::whiteColor());
  // A screen with an empty title (the detail screen) shows no title to look at; one that shows a
  // control of its own in the title's place (the local library's list switch) has no title label
  // to colour.
  if (bar.displayedTitle().empty()) return;
  const auto& item = bar.topItem();
  if (item && item->titleView() && !std::dynamic_pointer_cast<UILabel>(item->titleView())) return;
  std::shared_ptr<UILabel> title;
  // The title label is found among the bar's subviews by its text; if several match the last one
  // is kept, and if none matches the assertion below fails with the title in its message.
  for (const auto& view : bar.subviews()) {
    if (auto label = std::dynamic_pointer_cast<UILabel>(view); label && label->text() == bar.displayedTitle()) {
      title = label;
    }
  }
  ASSERT_TRUE(title) << bar.displayedTitle();
  EXPECT_EQ(title->textColor(), UIColor::whiteColor()) << bar.displayedTitle();
}

TEST_F(StartupTest, AsksInitWithTheStandardParametersThenIdTAndP) {
  launchWith(Value::object());

  // Exactly one init request per launch, and its query must hold exactly these six fields, with
  // both deviceid and id carrying the vendor identifier and p fixed at "0".
  const auto requests = server.requestsFor("/init.php");
  ASSERT_EQ(requests.size(), 1u);
  const auto bundle = NSBundle::mainBundle();
  const FakeBackend::Fields expected{{"v", bundle->shortVersion()},
                                     {"app", bundle->bundleIdentifier()},
                                     {"deviceid", VendorIdentifier::identifierForVendor()},
                                     {"id", VendorIdentifier::identifierForVendor()},
                                     {"t", "launch"},
                                     {"p", "0"}};
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].query, expected);
}

TEST_F(StartupTest, ShowsTheTabShellWithItsImagesAndLeavesOutTheLocalTabInReview) {
  launchWith(Value::object());
  EXPECT_TRUE(delegate->window()->isKeyWindow());
  EXPECT_EQ(tabImages(), kAllTabs);
  // The first tab's selected image is named as its image plus "_cur".
  EXPECT_EQ(shell()->tabBar()->items()[0]->selectedImage()->name(), "home_cur");

  // The second launch runs in a fresh process, so a new delegate reads the inreview reply and
  // builds a new shell.
  restart();
  launchWith({{"inreview", true}});
  EXPECT_EQ(tabImages(), kReviewTabs);
}

TEST_F(StartupTest, InreviewIsReadAsATruthValue) {
  struct Case {
    const char* name;
    Value data;
    bool review;
  };
  // The rule these cases pin down: boolean true and the texts "1" and "yes" count as true, while
  // "0", a missing key and null count as false. Each case checks both inReview() and whether the
  // shell drops the local tab.
  const std::vector<Case> cases{
      {"true", {{"inreview", true}}, true},      {"text 1", {{"inreview", "1"}}, true},
      {"text yes", {{"inreview", "yes"}}, true}, {"text 0", {{"inreview", "0"}}, false},
      {"missing", Value::object(), false},       {"null", {{"inreview", nullptr}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    launchWith(c.data);
    EXPECT_EQ(delegate->inReview(), c.review);
    EXPECT_EQ(tabImages(), c.review ? kReviewTabs : kAllTabs);
  }
}

TEST_F(StartupTest, AWellFormedReplySetsEverySwitch) {
  launchWith({{"inreview", "0"},
              {"showshare", 1},
              {"pagead", {{"index", {{"link", "http://a"}}}, {"detail", nullptr}}},
              {"share", {{"weibo", {{"id", "wb1"}}}, {"weixin", {{"id", "wx42"}, {"secret", "s"}}}}},
              {"notice", {{"message", "hello"}, {"noticeid", 3}}},
              {"openurl_blacklists", {"http://x", 7, "http://y"}},
              {"adv", {{{"id", "5"}, {"name", "splash"}}}}});

  EXPECT_TRUE(delegate->showShare());
  // The pagead dictionary is exposed as adWebPage() and read by key.
  EXPECT_EQ(delegate->adWebPage()["index"]["link"], "http://a");
  // Both share entries are kept in reply order, weibo first, and the weixin entry's id becomes the
  // app id registered with the WeChat client.
  ASSERT_EQ(delegate->share_list().size(), 2u);
  EXPECT_EQ(delegate->share_list()[0]->shareType, "weibo");
  EXPECT_EQ(delegate->share_list()[1]->appid, "wx42");
  EXPECT_EQ(WeChatClient::shared().registeredAppId(), "wx42");
  ASSERT_TRUE(delegate->notice());
  EXPECT_EQ(delegate->notice()->message, "hello");
  // Only the texts of the black list are kept.
  EXPECT_EQ(delegate->app_black_list(), (std::vector<std::string>{"http://x", "http://y"}));
  // An ad source that starts no splash still shows the window.
  EXPECT_EQ(delegate->adIdStr(), "5");
  EXPECT_EQ(delegate->currentAdConfig()["name"], "splash");
  EXPECT_TRUE(delegate->window()->isKeyWindow());
  EXPECT_EQ(delegate->appToken(), "");
}

TEST_F(StartupTest, WrongKindsOfPageAdAndBlackListKeepTheDefaults) {
  // pagead as an array, share with only a qq entry and openurl_blacklists as a lone text. The
  // wrong container kinds leave adWebPage null and the black list empty, while the qq entry still
  // counts as one share entry.
  launchWith({{"pagead", {"index"}}, {"share", {{"qq", {{"id", "1"}}}}}, {"openurl_blacklists", "http://x"}});

  EXPECT_TRUE(delegate->adWebPage().is_null());
  EXPECT_TRUE(delegate->app_black_list().empty());
  // Without a "weixin" entry WeChat stays unregistered.
  EXPECT_EQ(delegate->share_list().size(), 1u);
  EXPECT_FALSE(WeChatClient::shared().registeredAppId());
}

TEST_F(StartupTest, ATypeMismatchMidwayTurnsReviewOffAndKeepsWhatWasSet) {
  // share is an array here, where the well-formed reply has a dictionary. The expectations show
  // that fields before it (showshare, pagead) keep their values and fields after it (notice,
  // openurl_blacklists) are never set. They also show that inreview ends false although the reply
  // sent true, so all four tabs show.
  launchWith({{"inreview", true},
              {"showshare", true},
              {"pagead", {{"index", 1}}},
              {"share", {"weixin"}},
              {"notice", {{"message", "never read"}}},
              {"openurl_blacklists", {"http://x"}}});

  EXPECT_FALSE(delegate->inReview());
  EXPECT_TRUE(delegate->showShare());
  EXPECT_EQ(delegate->adWebPage()["index"], 1);
  EXPECT_FALSE(delegate->notice());
  EXPECT_TRUE(delegate->app_black_list().empty());
  EXPECT_EQ(tabImages(), kAllTabs);
}

TEST_F(StartupTest, ANoticeThatIsNoDictionaryIsNoNoticeAndSpoilsNothing) {
  // Null, a text and an array in place of the notice dictionary. Unlike the share mismatch, none
  // of them stops the fields after it, so inreview and the black list still take effect.
  for (const Value& notice : {Value(nullptr), Value("notice"), Value::array({"notice"})}) {
    SCOPED_TRACE(notice.dump());
    restart();
    launchWith({{"inreview", true}, {"notice", notice}, {"openurl_blacklists", {"http://x"}}});

    EXPECT_TRUE(delegate->inReview());
    EXPECT_FALSE(delegate->notice());
    EXPECT_EQ(delegate->app_black_list(), std::vector<std::string>{"http://x"});
    EXPECT_EQ(tabImages(), kReviewTabs);
  }
}

TEST_F(StartupTest, AnUnusableFirstAdRecordWithdrawsReviewAfterTheShellIsShown) {
  // adv's first element is a text rather than a record. The window is key and the shell was
  // already built without the local tab, yet inReview() afterwards reads false and no ad config is
  // kept; the shell is not rebuilt.
  launchWith({{"inreview", true}, {"adv", {"not a record"}}});

  EXPECT_TRUE(delegate->window()->isKeyWindow());
  // The shell was built while review mode still stood.
  EXPECT_EQ(tabImages(), kReviewTabs);
  EXPECT_FALSE(delegate->inReview());
  EXPECT_TRUE(delegate->currentAdConfig().is_null());
}

TEST_F(StartupTest, TheDelegateIsTheAppsContext) {
  launchWith({{"showshare", true}});
  // The context that screens read switches through is the delegate itself, so they see the init
  // reply's values.
  EXPECT_EQ(AppContext::current(), delegate);
  EXPECT_TRUE(AppContext::current()->showShare());
}

TEST_F(StartupTest, EveryNavigationBarHasTheAppLook) {
  launchWith(Value::object());
  const auto tabs = shell();
  // Selecting each tab in turn loads its navigation controller, whose bar must then show the app
  // tint and a white title.
  for (size_t index = 0; index < tabs->viewControllers().size(); ++index) {
    tabs->setSelectedIndex(index);
    const auto navigation = std::dynamic_pointer_cast<UINavigationController>(tabs->selectedViewController());
    ASSERT_TRUE(navigation);
    SCOPED_TRACE(navigation->topViewController()->title());
    expectAppLook(*navigation->navigationBar());
  }

  tabs->setSelectedIndex(0);
  const auto homeTab = std::dynamic_pointer_cast<UINavigationController>(tabs->selectedViewController());
  const auto home = std::dynamic_pointer_cast<BaseViewController>(homeTab->topViewController());
  ASSERT_TRUE(home);
  // Pushes the detail screen for id "9" and waits one transition so that it is the top controller
  // before its bar is checked.
  ASSERT_TRUE(home->performSegue("toDetail", std::string("9")));
  time.loop().advance(UIViewController::kTransitionDuration);
  ASSERT_TRUE(std::dynamic_pointer_cast<DetailViewController>(homeTab->topViewController()));
  expectAppLook(*homeTab->navigationBar());

  // The web page comes in a navigation controller of its own, made long after start-up.
  homeTab->popViewControllerAnimated(false);
  time.loop().advance(UIViewController::kTransitionDuration);
  ASSERT_TRUE(homeTab->topViewController()->performSegueWithIdentifier("toWeb"));
  time.loop().advance(UIViewController::kTransitionDuration);
  const auto web = std::dynamic_pointer_cast<UINavigationController>(tabs->presentedViewController());
  ASSERT_TRUE(web);
  // Only the tint and the title attributes are checked here; unlike expectAppLook, no title label
  // is looked for.
  EXPECT_EQ(web->navigationBar()->barTintColor(), UINavigationBar_CustomBackground::barTintColor());
  ASSERT_TRUE(web->navigationBar()->titleTextAttributes());
  EXPECT_EQ(web->navigationBar()->titleTextAttributes()->foregroundColor, UIColor::whiteColor());
}

TEST_F(StartupTest, AStatusOtherThan200StillSetsTheSwitches) {
  // The reply comes with HTTP status 500; the switches are still read from its body.
  server.setEnvelope("/init.php", {{"showshare", true}}, 500);
  launch();
  EXPECT_TRUE(delegate->showShare());
}

class FailedStartupTest : public StartupTest {
 protected:
  // The state after a launch whose init reply goes unused: every switch at its default, the window
  // key anyway, and all four tabs because inreview is off.
  void expectEverySwitchOffAndTheShellShown() {
    EXPECT_FALSE(delegate->inReview());
    EXPECT_FALSE(delegate->showShare());
    EXPECT_TRUE(delegate->adWebPage().is_null());
    EXPECT_TRUE(delegate->share_list().empty());
    EXPECT_FALSE(delegate->notice());
    EXPECT_TRUE(delegate->window()->isKeyWindow());
    EXPECT_EQ(tabImages(), kAllTabs);
  }
};

TEST_F(FailedStartupTest, WithoutAServerEverySwitchIsOffAndTheShellShows) {
  // Points the backend at a host with nothing listening, so the init request fails.
  AppSandbox::setBackendHost("127.0.0.1:1");
  launch();
  expectEverySwitchOffAndTheShellShown();
}

TEST_F(FailedStartupTest, AReplyTricklingPastTheStartUpDeadlineLeavesEverySwitchOff) {
  // A reply that would set three switches, all of which must stay off because it arrives too
  // slowly.
  auto reply = server.envelopeReply(Value{{"inreview", true}, {"showshare", true}, {"pagead", {{"index", "x"}}}});
  // Never silent for long, but half a minute and more for the whole reply.
  reply.chunkBytes = 1;
  // One byte per chunk and a half-second pause make two bytes a second, so a reply of 60 bytes or
  // more takes 30 seconds or longer.
  reply.pauseSeconds = 0.5;
  server.setReply("/init.php", reply);
  launch();
  expectEverySwitchOffAndTheShellShown();
}

TEST_F(StartupTest, CreatesTheStoresOnAFreshHomeAndLeavesThemAloneLater) {
  launchWith(Value::object());
  const std::vector<std::pair<std::string, Value>> files{
      {"SearchHistory.plist", Value::array()}, {"History.plist", Value::array()},    {"Favorite.plist", Value::array()},
      {"Wifi3GConfig.plist", {false}},         {"DownloadWhilePlay.plist", {false}}, {"Downloadnums.plist", {-1}},
  };
  for (const auto& [file, contents] : files) {
    SCOPED_TRACE(file);
    EXPECT_EQ(PropertyList::read(PListHandle::plistPath(file)), contents);
  }
  EXPECT_TRUE(std::filesystem::exists(SqliteHandle::dataFilePath()));

  // Changing two stores and relaunching in the same home shows that start-up leaves existing files
  // alone. Favorite keeps the added record, and Wifi3GConfig keeps both entries, with the added
  // true ahead of the initial false.
  PListHandle::addObjectToArray("Favorite.plist", {{"vid", "7"}});
  PListHandle::addObjectToArray("Wifi3GConfig.plist", true);
  restart();
  launchWith(Value::object());

  EXPECT_EQ(PropertyList::read(PListHandle::plistPath("Favorite.plist")), Value({{{"vid", "7"}}}));
  EXPECT_EQ(PropertyList::read(PListHandle::plistPath("Wifi3GConfig.plist")), Value({true, false}));
}

// A damaged database no longer hides the cache: a fresh one starts, and the folders nothing knows
// any more go, while those of the episodes it knows stay.
TEST_F(StartupTest, ADamagedDatabaseStartsAfreshAndTheFoldersItNoLongerKnowsGo) {
  launchWith(Value::object());
  // Records episode 1 of video 7 on site "a" in the database, then makes folders for that episode
  // and for episode 2, which the database does not know.
  VideoCached video;
  video.videoid = "7";
  video.site = "a";
  video.number = "1";
  ASSERT_TRUE(SqliteHandle::cachedVideo(video));
  const auto known = CacheFolder::createEpisodeFolder("a", "7", "1");
  const auto orphan = CacheFolder::createEpisodeFolder("a", "7", "2");
  ASSERT_TRUE(known && orphan);
  // The first relaunch keeps the known folder and removes the orphan.
  restart();
  launchWith(Value::object());
  EXPECT_TRUE(std::filesystem::exists(*known));
  EXPECT_FALSE(std::filesystem::exists(*orphan));

  // The database is closed first so its file can be overwritten; 4096 bytes of 'x' make it
  // unreadable as a database.
  SqliteHandle::closeDatabase();
  std::ofstream(SqliteHandle::dataFilePath(), std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
  restart();
  launchWith(Value::object());
  // The damaged file is kept under its name plus ".unreadable" and writes work again. The fresh
  // database knows no episodes, so the once-known folder goes too.
  std::filesystem::path aside = SqliteHandle::dataFilePath();
  aside += ".unreadable";
  EXPECT_TRUE(std::filesystem::exists(aside));
  EXPECT_EQ(SqliteHandle::writeError(), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(*known));
}

TEST_F(StartupTest, StartsAnalyticsAndRegistersForPushesBySystemVersion) {
  launchWith(Value::object());
  const auto bundle = NSBundle::mainBundle();
  // Analytics starts with the settings' app key and the bundle's short version.
  EXPECT_EQ(UsageAnalytics::shared().appKey(), AppSettings::current().analyticsAppKey());
  EXPECT_EQ(UsageAnalytics::shared().appVersion(), bundle->shortVersion());
  using Kind = UIApplication::RegistrationKind;
  auto& application = UIApplication::sharedApplication();
  // On the default system version, registration goes through user notification settings and then
  // remote notifications.
  EXPECT_EQ(
      application.notificationRegistrations(),
      (std::vector<UIApplication::Registration>{{Kind::UserNotificationSettings, 7}, {Kind::RemoteNotifications, 0}}));
  EXPECT_EQ(application.statusBar(), (UIApplication::StatusBar{false, UIStatusBarStyle::LightContent}));

  restart();
  // With system version 7.1.2, a single RemoteNotificationTypes registration replaces those two
  // calls.
  UIDevice::currentDevice().setSystemVersion("7.1.2");
  launchWith(Value::object());
  EXPECT_EQ(application.notificationRegistrations(),
            (std::vector<UIApplication::Registration>{{Kind::RemoteNotificationTypes, 7}}));
}

TEST_F(StartupTest, LaunchingFromATappedPushOpensItsTitle) {
  // The launch options carry a remote notification with a videoid. After 0.2 seconds of virtual
  // time, the selected tab's top screen must be the detail screen for that id.
  launchWith(Value::object(), {{UIApplicationLaunchOptionsRemoteNotificationKey, {{"aps", 1}, {"videoid", "9"}}}});
  time.loop().advance(0.2);

  const auto navigation = std::dynamic_pointer_cast<UINavigationController>(shell()->selectedViewController());
  const auto detail = std::dynamic_pointer_cast<DetailViewController>(navigation->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->vid(), "9");
}

}  // namespace

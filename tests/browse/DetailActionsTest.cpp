/*
 * Tests the detail screen's actions through DetailFixture. It first checks the EpisodeDecision
 * tables for playing and caching episodes. It then covers episode taps under the network rule,
 * favourites stored in a plist and synced only with a token, the rating prompt, sharing to chat
 * scenes with a poster thumbnail, and the web ad bar. DetailActions loads a series in SetUp, while
 * DetailBeforeLoading and DetailSharing leave loading to each test. Each test calls reply() before
 * open() so that the detail request gets that data.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DetailFixture.h"
#include "browse/DetailWebAdBar.h"
#include "browse/EpisodeDecision.h"
#include "browse/WebViewController.h"
#include "core/context/AppSettings.h"
#include "core/crypto/NSString_DES.h"
#include "core/store/PListHandle.h"
#include "core/ui/CustomUIActivity.h"
#include "core/ui/ShareManager.h"
#include "download/DownloadControl.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/kits/WeChatClient.h"
#include "platform/net/NetworkState.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewDriver.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/Toasts.h"

namespace {

using EpisodeDecision::CacheAction;
using EpisodeDecision::PlayAction;

// Collects the titles of the alerts now shown on the shared stack, in stack order, so a test can
// compare them as one vector.
std::vector<std::string> alertTitles() {
  std::vector<std::string> titles;
  for (const auto& alert : AlertStack::shared().visibleAlerts()) titles.push_back(alert->title());
  return titles;
}

TEST(EpisodeDecisionTest, PlayMethods) {
  // Methods 0, 3 and 4 go to the player, 1 to the web page and 2 to the system; the tested values
  // 5 and 7 give nothing.
  const std::vector<std::pair<uint64_t, PlayAction>> table{
      {0, PlayAction::Player},  {1, PlayAction::WebPage}, {2, PlayAction::System}, {3, PlayAction::Player},
      {4, PlayAction::Player},  {5, PlayAction::Nothing}, {7, PlayAction::Nothing}};
  for (const auto& [method, action] : table) EXPECT_EQ(EpisodeDecision::playAction(method), action) << method;
}

TEST(EpisodeDecisionTest, DownloadMethodsInOrder) {
  struct Case {
    uint64_t downloadMethod;
    bool mp4;
    CacheAction action;
  };
  // With mp4 allowed, methods 0, 2 and 3 cache directly. Without it, 0 is not cacheable, 2 does
  // nothing and 3 caches after sniffing. Method 1 caches directly even without mp4, and 4 does
  // nothing.
  for (const Case& c : {Case{0, false, CacheAction::NotCacheable}, Case{0, true, CacheAction::Direct},
                        Case{1, false, CacheAction::Direct}, Case{2, false, CacheAction::Nothing},
                        Case{2, true, CacheAction::Direct}, Case{3, false, CacheAction::AfterSniffing},
                        Case{3, true, CacheAction::Direct}, Case{4, false, CacheAction::Nothing}}) {
    VideoPlay episode;
    episode.downloadMethod = c.downloadMethod;
    episode.allow_mp4download = c.mp4;
    EXPECT_EQ(EpisodeDecision::cacheAction(episode), c.action) << c.downloadMethod << " mp4 " << c.mp4;
  }
}

class DetailActions : public DetailFixture {
 protected:
  void SetUp() override {
    // Loads the fixture's series before every test so the episode grid and the buttons exist.
    reply(seriesData());
    open();
    ASSERT_TRUE(loaded());
  }
  // Segment 1 is the cache tab; an episode tapped there asks for caching instead of playing.
  void useCacheTab() { find<UISegmentedControl>()->tapSegment(1); }
  bool tapEpisode(long item) { return grid()->tapItem({0, item}); }
};

TEST_F(DetailActions, TheNetworkRuleOffGivesOnlyItsAlert) {
  // On WWAN with the wifi/3G setting stored as false, a tap on either tab shows one alert, no
  // progress mask, and opens no URL.
  NetworkState::set(NetworkStatus::ReachableViaWWAN);
  PListHandle::createPListFileWithData(kWifi3GConfigPlist, PListType::Array, Value(false));
  for (const long tab : {0L, 1L}) {
    AlertStack::shared().reset();
    find<UISegmentedControl>()->setSelectedSegmentIndex(tab);
    ASSERT_TRUE(tapEpisode(0));
    EXPECT_EQ(alertTitles(), std::vector<std::string>{"提示"}) << tab;
    EXPECT_FALSE(detail->hud_mask()) << tab;
  }
  EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().empty());
}

TEST_F(DetailActions, PlayMethodTwoHandsThePageToTheSystem) {
  Value data = seriesData();
  // Sets the first episode's method to 2, so its page address goes to the application's URL
  // opener.
  data["submovies"]["a"][0]["submovies"][0]["vod_method"] = 2;
  reply(data);
  open();
  ASSERT_TRUE(loaded());
  ASSERT_TRUE(tapEpisode(0));
  EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), std::vector<std::string>{"http://127.0.0.1:1/e1.html"});
}

TEST_F(DetailActions, PlayMethodOneOpensTheEpisodesPageInTheWebPage) {
  // The toWeb segue is modal and wraps the web screen in a navigation controller, so the test
  // reads it with presented<> and not top<>.
  harness.segue("toWeb", UIStoryboardSegueKind::Modal,
                [] { return UINavigationController::create(WebViewController::create()); });
  Value data = seriesData();
  data["submovies"]["a"][0]["submovies"][1]["vod_method"] = 1;
  reply(data);
  open();
  ASSERT_TRUE(loaded());
  ASSERT_TRUE(tapEpisode(1));
  harness.advance(UIViewController::kTransitionDuration);
  const auto web = harness.presented<WebViewController>();
  ASSERT_TRUE(web);
  EXPECT_EQ(web->urlStr(), "http://127.0.0.1:1/e2.html");
}

TEST_F(DetailActions, AnEpisodeThatCannotBeCachedSaysSo) {
  Value data = seriesData();
  // allow_download 0 on the first episode and 2 on the second. Tapping the second shows nothing;
  // tapping the first shows the notice alert.
  data["submovies"]["a"][0]["submovies"][0]["allow_download"] = 0;
  data["submovies"]["a"][0]["submovies"][1]["allow_download"] = 2;
  reply(data);
  open();
  ASSERT_TRUE(loaded());
  useCacheTab();
  ASSERT_TRUE(tapEpisode(1));
  EXPECT_TRUE(alertTitles().empty());
  EXPECT_FALSE(detail->hud_mask());
  ASSERT_TRUE(tapEpisode(0));
  EXPECT_EQ(alertTitles(), std::vector<std::string>{"提示"});
}

TEST_F(DetailActions, AFavouriteRecordHoldsExactlyTheListedKeys) {
  // The star is found by its image name; one tap writes exactly one record.
  const auto star = harness.driver().findByText("image=icon_favorite");
  ASSERT_EQ(star.size(), 1u);
  ASSERT_TRUE(harness.driver().tap(*star[0]));
  const auto stored = PListHandle::getAllValues(kFavoritePlist, -1);
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 1u);
  // Every stored value is a string, the id included, and no other keys are saved.
  EXPECT_EQ((*stored)[0], (Value{{"videoId", "7"}, {"title", "Series"}, {"rating", "8.5"}, {"rating_count", "120"}}));
  EXPECT_TRUE(state().isCollected());
  EXPECT_EQ(harness.driver().findByText("取消收藏").size(), 1u);
  EXPECT_EQ(harness.driver().findByText("image=icon_favorite_selecetd").size(), 1u);
}

TEST_F(DetailActions, MarkUnmarkMarkLeavesOneRecordFirst) {
  PListHandle::addObjectToArray(kFavoritePlist, Value{{"videoId", "other"}});
  // Three taps mark, unmark and mark again. The new record goes in front of the one already
  // stored.
  for (int tap = 0; tap < 3; ++tap) detail->btn_event_favorite();
  const auto stored = PListHandle::getAllValues(kFavoritePlist, -1);
  ASSERT_EQ(stored->size(), 2u);
  EXPECT_EQ((*stored)[0]["videoId"], "7");
  EXPECT_EQ((*stored)[1]["videoId"], "other");
}

TEST_F(DetailActions, AFavouriteThatCannotBeSavedStaysAsItWasAndSaysSo) {
  // With a token set, favourite changes sync to the backend, so the counter can show that failed
  // saves send nothing.
  harness.context().token = "<abcd1234>";
  const auto syncs = [&] { return harness.server().requestsFor("/add_fav_kelpowin.php").size(); };
  {
    // While the disk is full the add fails. A log line names the plist, the state stays
    // uncollected, the add-failed toast shows, and the plist holds nothing.
    const LogCapture log;
    const FullDisk full;
    detail->btn_event_favorite();
    EXPECT_TRUE(log.contains("Favorite.plist"));
  }
  EXPECT_FALSE(state().isCollected());
  EXPECT_EQ(harness.driver().findByText("加入收藏").size(), 1u);
  EXPECT_EQ(shownToasts(*detail->view()), std::vector<std::string>{TitleDetailState::kFavoriteAddFailed});
  EXPECT_FALSE(PListHandle::getValueByBlock(kFavoritePlist, [](const Value&, size_t) { return true; }));

  // This add succeeds and syncs once. The removal that follows under a full disk must keep the
  // record and the collected state, and leave the sync count at one.
  detail->btn_event_favorite();
  ASSERT_TRUE(harness.until([&] { return syncs() == 1; }));
  {
    const FullDisk full;
    detail->btn_event_favorite();
  }
  // Half a second lets any sync request go out before the count is checked.
  harness.advance(0.5);
  EXPECT_TRUE(state().isCollected());
  EXPECT_EQ(harness.driver().findByText("取消收藏").size(), 1u);
  EXPECT_EQ(shownToasts(*detail->view()), std::vector<std::string>{TitleDetailState::kFavoriteRemoveFailed});
  EXPECT_EQ(PListHandle::getAllValues(kFavoritePlist, -1).value_or(Value::array()).size(), 1u);
  EXPECT_EQ(syncs(), 1u);
}

TEST_F(DetailActions, TheSyncPostsItsFieldsInOrderOnlyWithAToken) {
  detail->btn_event_favorite();
  // Without a token, no sync request goes out even after half a second.
  harness.advance(0.5);
  EXPECT_TRUE(harness.server().requestsFor("/add_fav_kelpowin.php").empty());

  harness.context().token = "<abcd1234>";
  detail->btn_event_favorite();
  ASSERT_TRUE(harness.until([&] { return !harness.server().requestsFor("/add_fav_kelpowin.php").empty(); }));
  const auto requests = harness.server().requestsFor("/add_fav_kelpowin.php");
  ASSERT_EQ(requests.size(), 1u);
  const auto bundle = NSBundle::mainBundle();
  // The token is sent DES-enciphered with the backend key, not as stored.
  const auto token = NSString_DES::encryptUseDESWithkey("<abcd1234>", AppSettings::current().backendKey()).value();
  // The form is compared as an ordered list. The first tap added the favourite without syncing, so
  // this second tap is a removal, hence a=remove.
  const std::vector<std::pair<std::string, std::string>> fields{
      {"app", bundle->bundleIdentifier()}, {"v", bundle->shortVersion()}, {"dt", token},
      {"a", "remove"},                     {"id", "7"},                   {"bid", bundle->bundleIdentifier()}};
  EXPECT_EQ(requests[0].form, fields);
}

TEST_F(DetailActions, RatingPromptAcceptedOpensTheStoreOnceForThatTitle) {
  Value data = seriesData();
  data["comment_force"] = true;
  data["comment_force_info"] = {{"title", "Rate us"}, {"cancel", "No"}, {"ok", "Yes"}};
  reply(data);
  open();
  ASSERT_TRUE(loaded());
  ASSERT_EQ(alertTitles(), std::vector<std::string>{"Rate us"});
  ASSERT_TRUE(AlertStack::shared().answer("Yes"));
  ASSERT_EQ(UIApplication::sharedApplication().openedURLs().size(), 1u);
  // rfind from position 0 checks that the opened URL starts with the store scheme.
  EXPECT_EQ(UIApplication::sharedApplication().openedURLs()[0].rfind("itms-apps://", 0), 0u);
  // Rated titles are kept in defaults as id to "1", so reopening id 7 shows no prompt while id 8
  // still gets one.
  EXPECT_EQ(NSUserDefaults::standardUserDefaults()->objectForKey(TitleDetailState::kRatedKey), (Value{{"7", "1"}}));
  open();
  ASSERT_TRUE(loaded());
  EXPECT_TRUE(alertTitles().empty());
  data["id"] = "8";
  reply(data);
  open("8");
  ASSERT_TRUE(loaded());
  EXPECT_EQ(alertTitles(), std::vector<std::string>{"Rate us"});
}

TEST_F(DetailActions, ShareSendsThePageToTheChosenScene) {
  Value data = seriesData();
  data["share_url"] = "http://127.0.0.1:1/share/7";
  data["sharewords_weixin_session"] = "session words";
  data["sharewords_weixin_timeline"] = "timeline words";
  reply(data);
  open();
  ASSERT_TRUE(loaded());
  WeChatClient::shared().reset();
  // Three taps send two requests. The session scene gets the title with its words as description,
  // and the timeline scene gets its words as title and no description.
  detail->buttonDidClick({0, 0});
  detail->buttonDidClick({3, 1});
  detail->buttonDidClick({0, 2});
  const auto& sent = WeChatClient::shared().sentRequests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].scene, 0);
  EXPECT_EQ(sent[0].message.title, "Series");
  EXPECT_EQ(sent[0].message.description, "session words");
  EXPECT_EQ(sent[0].message.webpageUrl, "http://127.0.0.1:1/share/7");
  EXPECT_EQ(sent[1].scene, 1);
  EXPECT_EQ(sent[1].message.title, "timeline words");
  EXPECT_EQ(sent[1].message.description, std::nullopt);
}

TEST_F(DetailActions, TheSyncReplyOrItsFailureChangesNothingOnScreen) {
  harness.context().token = "<abcd1234>";
  for (const int status : {200, 500}) {
    AlertStack::shared().reset();
    // The sync is answered once with 200 and once with 500. Neither may raise an alert, empty the
    // bar buttons or hide the info view.
    harness.server().setEnvelope("/add_fav_kelpowin.php", "ok", status);
    const size_t before = harness.server().requestsFor("/add_fav_kelpowin.php").size();
    detail->btn_event_favorite();
    ASSERT_TRUE(harness.until([&] { return harness.server().requestsFor("/add_fav_kelpowin.php").size() > before; }));
    // The reply has come in; an alert would show at once.
    ASSERT_TRUE(harness.untilNoReplyIsOnItsWay()) << status;
    EXPECT_TRUE(alertTitles().empty()) << status;
    EXPECT_FALSE(detail->navigationItem()->rightBarButtonItems().empty()) << status;
    EXPECT_FALSE(find<DetailInfoView>()->isHidden()) << status;
  }
}

TEST_F(DetailActions, DecliningTheRatingPromptClosesTheScreen) {
  Value data = seriesData();
  data["comment_force"] = true;
  data["comment_force_info"] = {{"title", "Rate us"}, {"cancel", "No"}, {"ok", "Yes"}};
  reply(data);
  // A plain root screen goes first, so declining the prompt has a screen to pop back to.
  harness.show(UIViewController::create());
  detail = DetailViewController::create();
  detail->setVid("7");
  harness.navigation()->pushViewController(detail, false);
  ASSERT_TRUE(loaded());
  ASSERT_TRUE(AlertStack::shared().answer("No"));
  harness.advance(UIViewController::kTransitionDuration);
  EXPECT_NE(harness.top<DetailViewController>(), detail);
  EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().empty());
  // Declining records nothing, so the prompt would show again on the next open.
  EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->objectForKey(TitleDetailState::kRatedKey).is_null());
}

TEST_F(DetailActions, ShareResultsBecomeAlerts) {
  const auto manager = detail->shareManager();
  ASSERT_TRUE(manager);
  // On creation the screen registers its manager as the context's current one.
  EXPECT_EQ(harness.context().shareManager, manager);
  // Code 0 shows the success alert and -2 the failure alert, in that order.
  manager->onResp({WeChatResponse::Kind::SendMessage, 0});
  manager->onResp({WeChatResponse::Kind::SendMessage, -2});
  EXPECT_EQ(alertTitles(), (std::vector<std::string>{"分享成功", "分享失败"}));
}

class DetailBeforeLoading : public DetailFixture {};

TEST_F(DetailBeforeLoading, AFavouriteTapBeforeTheTitleLoadedStoresAndSendsNothing) {
  harness.context().token = "<abcd1234>";
  FakeBackend::Reply late;
  // The detail reply is held for 0.3 seconds, so the favourite tap below lands before the title is
  // loaded.
  late.body = harness.server().encipher(R"({"status":200,"data":{"id":"7"}})");
  late.delaySeconds = 0.3;
  harness.server().setReply("/detail.php", late);
  open();
  detail->btn_event_favorite();
  EXPECT_FALSE(state().isCollected());
  // Passes when no plist exists or when it holds no record.
  EXPECT_FALSE(PListHandle::plistFileExist(kFavoritePlist) &&
               !PListHandle::getAllValues(kFavoritePlist, -1).value_or(Value::array()).empty());
  ASSERT_TRUE(loaded());
  EXPECT_TRUE(harness.server().requestsFor("/add_fav_kelpowin.php").empty());
}

TEST_F(DetailBeforeLoading, TheShareButtonFollowsTheSwitch) {
  for (const bool share : {false, true}) {
    harness.context().switches.showShare = share;
    reply(seriesData());
    open();
    // With the switch on, the bar holds 3 buttons; otherwise it holds 1.
    EXPECT_EQ(detail->navigationItem()->rightBarButtonItems().size(), share ? 3u : 1u) << share;
  }
}

TEST_F(DetailBeforeLoading, TheShareSheetCoversTheTabBarAndItsCancelClosesIt) {
  harness.context().switches.showShare = true;
  reply(seriesData());
  detail = DetailViewController::create();
  detail->setVid("7");
  // Hosted in a tab bar, so the sheet must cover it: it is added to the window with the window's
  // bounds.
  harness.show(detail, ScreenHarness::Host::TabBar);
  ASSERT_TRUE(loaded());
  detail->btn_event_showshare();
  harness.advance(CustomUIActivity::kSlideDuration);
  const auto sheet = harness.driver().find<CustomUIActivity>();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->title(), "分享");
  ASSERT_EQ(sheet->items().size(), 1u);
  EXPECT_EQ(sheet->items()[0].size(), 2u);
  // The panel's height is the one computed for a single row of items.
  EXPECT_EQ(sheet->view_panel()->frame().size.height, CustomUIActivity::panelHeightFor(1));
  EXPECT_EQ(sheet->superview(), harness.window());
  EXPECT_EQ(sheet->frame(), harness.window()->bounds());

  ASSERT_FALSE(harness.touchScreen().tap("取消"));
  harness.advance(CustomUIActivity::kSlideDuration);
  EXPECT_FALSE(sheet->superview());
}

// A poster as the screen shows it, at a size in points and a scale.
struct PosterCase {
  // Point size of the image set on the poster view.
  CGSize points;
  // Pixels per point of that image.
  double scale;
  // Expected side of the square thumbnail, in pixels.
  size_t thumbnailPixels;
};

class DetailSharing : public DetailFixture {
 protected:
  DetailSharing() {
    harness.context().switches.showShare = true;
    Value data = seriesData();
    data["share_url"] = "http://127.0.0.1:1/share/7";
    reply(data);
  }
  // Taps the sheet's first button ("微信好友") on the screen's own sheet.
  static void shareToChat(DetailViewController& screen) { screen.buttonDidClick({0, 0}); }
  // Every chat request the shared client has recorded, whichever screen sent it.
  static const std::vector<WeChatSendRequest>& sent() { return WeChatClient::shared().sentRequests(); }
};

TEST_F(DetailSharing, AnOlderScreenSharesThroughItsOwnManagerAndHearsTheAnswer) {
  open();
  ASSERT_TRUE(loaded());
  // Kept weak, so holding it here does not itself keep the older manager alive.
  const std::weak_ptr<ShareManager> olderManager = detail->shareManager();
  // A newer detail screen (another tab, a push) hands the application delegate its manager.
  auto newer = DetailViewController::create();
  newer->setVid("8");
  // Loading the newer screen's view makes its manager the context's current one.
  ASSERT_TRUE(newer->view());
  ASSERT_EQ(harness.context().shareManager, newer->shareManager());
  ASSERT_FALSE(olderManager.expired());

  const size_t before = sent().size();
  shareToChat(*detail);
  ASSERT_EQ(sent().size(), before + 1);
  EXPECT_EQ(sent().back().message.webpageUrl, "http://127.0.0.1:1/share/7");
  // Sharing from the older screen makes its manager current again, so the reply reaches it.
  EXPECT_EQ(harness.context().shareManager, detail->shareManager()) << "the answer is the sharer's";
  // What the application delegate hands the returned address to.
  harness.context().shareManager->onResp({WeChatResponse::Kind::SendMessage, 0});
  EXPECT_EQ(alertTitles(), std::vector<std::string>{"分享成功"});
}

TEST_F(DetailSharing, TheThumbnailIsThePostersTopSquareInItsOwnPixels) {
  open();
  ASSERT_TRUE(loaded());
  const std::vector<PosterCase> cases = {
      {{60, 90}, 2, 120},    // small enough to keep: the square is 60 points, 120 pixels
      {{60, 60}, 3, 180},    // square: the whole image
      {{80, 120}, 1, 80},    // scale 1, as before
      {{300, 450}, 2, 110},  // reduced to 110 points wide at scale 1 first
  };
  for (const PosterCase& c : cases) {
    SCOPED_TRACE(c.scale);
    // Sizes the bitmap at the case's scale: 60 by 90 points at scale 2 gives 120 by 180 pixels.
    const auto pixels = [&](CGFloat points) { return static_cast<size_t>(points * c.scale); };
    find<DetailInfoView>()->img_poster()->setImage(
        UIImage::imageWithBitmap(Bitmap(pixels(c.points.width), pixels(c.points.height)), c.scale));
    shareToChat(*detail);
    const auto& thumbnail = sent().back().message.thumbImage;
    ASSERT_TRUE(thumbnail);
    // The thumbnail is square, so both sides are checked against the same pixel count.
    EXPECT_EQ(thumbnail->pixelWidth(), c.thumbnailPixels);
    EXPECT_EQ(thumbnail->pixelHeight(), c.thumbnailPixels);
  }
}

TEST_F(DetailBeforeLoading, TheWebAdBarOpensItsLinkAndCloses) {
  // The detail key of adWebPage supplies the bar's title and link.
  harness.context().switches.adWebPage = {{"detail", {{"title", "Ad title"}, {"link", "http://127.0.0.1:1/ad"}}}};
  reply(seriesData());
  open();
  ASSERT_TRUE(loaded());
  const auto bar = find<DetailWebAdBar>();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->lb_title()->text(), "Ad title");
  EXPECT_EQ(bar->frame().size.height, DetailWebAdBar::kHeight);
  // The bar sits flush on the bottom layout guide.
  EXPECT_EQ(bar->frame().maxY(), detail->view()->bounds().size.height - detail->bottomLayoutLength());
  ASSERT_TRUE(harness.driver().tap(*bar->btn_close()));
  EXPECT_FALSE(find<DetailWebAdBar>());
  EXPECT_FALSE(bar->superview());

  // The modal segue is registered only now; reopening the screen brings the closed bar back.
  harness.segue("toWeb", UIStoryboardSegueKind::Modal,
                [] { return UINavigationController::create(WebViewController::create()); });
  open();
  ASSERT_TRUE(loaded());
  // Tapping the title presents the bar's link in the modal web screen.
  ASSERT_TRUE(harness.driver().tap(*find<DetailWebAdBar>()->lb_title()));
  harness.advance(UIViewController::kTransitionDuration);
  const auto web = harness.presented<WebViewController>();
  ASSERT_TRUE(web);
  EXPECT_EQ(web->urlStr(), "http://127.0.0.1:1/ad");
}

}  // namespace

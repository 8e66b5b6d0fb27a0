#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "ads/AdHandle.h"
#include "ads/CustomInterstitial.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/kits/AdKitAd.h"
#include "platform/kits/AdKits.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIDevice.h"
#include "play/EpisodePanel.h"
#include "play/PlayerAds.h"
#include "support/HangGuard.h"

namespace {

// A source record whose kit ad tells by its placement id which placement asked for it.
Value adSource(uint64_t id, const std::string& placeid, bool native = false, bool clickClose = false) {
  return Value{{"id", id}, {"appkey", "key"}, {"placeid", placeid}, {"native", native}, {"click_close", clickClose}};
}

std::shared_ptr<const AdCreative> creative(const std::string& title, const std::string& landing = "",
                                           bool expired = false) {
  AdCreative made;
  made.title = title;
  made.imageURL = "http://127.0.0.1:1/" + title + ".png";
  made.landingURL = landing;
  made.expired = expired;
  return std::make_shared<const AdCreative>(made);
}

// Each placement's source list as the test sets it, read by the fake server's thread, which may
// still answer while the test goes: its responder shares the lists.
class PlacementLists {
 public:
  PlacementLists& operator=(std::map<std::string, Value> lists) {
    std::lock_guard lock(mutex_);
    lists_ = std::move(lists);
    return *this;
  }
  void set(const std::string& placement, Value list) {
    std::lock_guard lock(mutex_);
    lists_[placement] = std::move(list);
  }
  Value listFor(const std::string& placement) const {
    std::lock_guard lock(mutex_);
    const auto list = lists_.find(placement);
    return list == lists_.end() ? Value::array() : list->second;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Value> lists_;
};

// A series of two episodes whose player serves each placement the list a test gives it (none by
// default). Every kit ad fills with one creative inside its load unless the test answers otherwise.
class PlayerAdsTest : public PlayerTest {
 protected:
  PlayerAdsTest() {
    player->visit.videoInfo->vtype = "anime";
    auto group = std::make_shared<SiteSubMovie>();
    group->subMovies = {episode("e1", 1, "http://127.0.0.1:9/e1.m3u8"), episode("e2", 2, "http://127.0.0.1:9/e2.m3u8")};
    player->visit.siteInfo->siteSubMovies = {group};
    player->visit.videoPlay = group->subMovies[0];
    auto& server = harness.server();
    server.setResponder("/adv_config_v3.php", [&server, shared = lists](const BackendServer::RecordedRequest& request) {
      return server.envelopeReply(shared->listFor(request.queryValue("t").value_or("")));
    });
    harness.server().setEnvelope("/ad_clicked_kelpowin.php", Value::object());
    AdKits::shared().setScript([this](AdKitAd& ad) {
      kitAds.push_back(ad.shared_from_this());
      if (answer) answer(ad);
    });
  }

  // Opens the player and waits until the three placements hold their lists.
  void openWithLists() {
    open();
    ASSERT_TRUE(harness.until([&] {
      const auto& ads = *player->ads();
      return ads.ad()->adConfigArr() && ads.adVod()->adConfigArr() && ads.adSwitch()->adConfigArr();
    }));
  }

  // The kit ads loaded for the placement id, oldest first.
  std::vector<std::shared_ptr<AdKitAd>> loadsOf(const std::string& placeid) const {
    std::vector<std::shared_ptr<AdKitAd>> found;
    for (const auto& ad : kitAds) {
      if (ad->setting("placeid") == placeid) found.push_back(ad);
    }
    return found;
  }

  static bool presented(const AdKitAd& ad) {
    const auto& operations = ad.operations();
    return std::find(operations.begin(), operations.end(), "present") != operations.end();
  }

  // A tap on the picture (away from the bottom bar) toggles the bars unless an ad is up.
  bool tapTogglesBars() {
    const CGFloat before = topBar()->frame().origin.y;
    player->touchesBegan({200, 150});
    player->touchesEnded({200, 150});
    return topBar()->frame().origin.y != before;
  }

  // Straight to the button: an ad box over it would take a finger's tap.
  void tapPlayButton() {
    auto button = find("image=pause_nor");
    if (!button) button = find("image=play_nor");
    std::dynamic_pointer_cast<UIControl>(button)->sendActionsForControlEvents(UIControlEventTouchUpInside);
  }

  void moveToSecondEpisode() {
    tapEpisode(1);
    harness.advance(0.3);
  }

  // A new player on the same title, for the next case of a table.
  void anotherPlayer() {
    const auto next = PlayerViewController::create();
    next->visit = player->visit;
    player = next;
    kitAds.clear();
  }

  AdHandle& handleOf(const std::string& placement) const {
    const auto& ads = *player->ads();
    return placement == PlayerAds::kOpenPlacement     ? *ads.adVod()
           : placement == PlayerAds::kSwitchPlacement ? *ads.adSwitch()
                                                      : *ads.ad();
  }

  void returnToApp() {
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationDidBecomeActiveNotification);
  }

  std::shared_ptr<PlacementLists> lists = std::make_shared<PlacementLists>();
  std::function<void(AdKitAd&)> answer = [](AdKitAd& ad) { ad.fill({creative("box")}); };
  std::vector<std::shared_ptr<AdKitAd>> kitAds;
};

TEST_F(PlayerAdsTest, TheOpeningAdShowsWhenItIsLoadedAndReadyAndOtherwiseNeverBlocksTouches) {
  struct Case {
    const char* name;
    Value record;
    std::function<void(AdKitAd&)> answer;
    bool answerAfterReady;
    bool shown;
  };
  const std::vector<Case> cases{
      {"loaded before the item is ready", adSource(22, "vod"), [](AdKitAd& ad) { ad.fill({creative("box")}); }, false,
       true},
      {"loaded after the item is ready", adSource(22, "vod"), [](AdKitAd& ad) { ad.fill({creative("box")}); }, true,
       true},
      {"no fill", adSource(22, "vod"), [](AdKitAd& ad) { ad.noFill(); }, true, false},
      {"loaded but the network is not ready", adSource(17, "vod"),
       [](AdKitAd& ad) { ad.callBack(AdKitCallback::DidLoad); }, true, false},
      {"a banner source", adSource(21, "vod"), [](AdKitAd& ad) { ad.fill({creative("banner")}); }, false, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    *lists = {{"vod", Value::array({test.record})}};
    answer = nullptr;
    anotherPlayer();
    openWithLists();
    ASSERT_EQ(loadsOf("vod").size(), 1u);
    const auto vod = loadsOf("vod").front();
    if (!test.answerAfterReady) test.answer(*vod);
    ready(600);
    if (test.answerAfterReady) test.answer(*vod);
    EXPECT_EQ(presented(*vod), test.shown);
    EXPECT_EQ(player->ads()->showInterstitial(), test.shown);
    EXPECT_EQ(tapTogglesBars(), !test.shown);
    player->event_touch_close();
    harness.advance(1);
  }
}

// A click on a player ad reports it and raises its placement's click flag, but leaves the ad up (no
// close): the user went out of the app through it. Coming back then loads no pause ad, and clears
// the flags, so that the next return does.
TEST_F(PlayerAdsTest, AClickedPlayerAdKeepsThePauseAdAwayOnTheNextReturnOnly) {
  struct Case {
    const char* placement;
    std::function<void()> bringUp;
  };
  const std::vector<Case> cases{
      {"vod", [] {}},
      {"vod_switch",
       [this] {
         moveToSecondEpisode();
         ready(600);
       }},
      {"chaping", [this] { tapPlayButton(); }},
  };
  for (const auto& [placement, bringUp] : cases) {
    SCOPED_TRACE(placement);
    *lists = {{placement, Value::array({adSource(22, placement)})}};
    // Two pause ads, as a click moves its placement on to the next source.
    lists->set("chaping", Value::array({adSource(22, "chaping"), adSource(22, "chaping")}));
    anotherPlayer();
    openWithLists();
    ready(600);
    bringUp();
    const auto shown = loadsOf(placement);
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_TRUE(presented(*shown.front()));
    const size_t pauseLoads = loadsOf("chaping").size();
    const size_t reports = harness.server().requestsFor("/ad_clicked_kelpowin.php").size();

    shown.front()->callBack(AdKitCallback::DidClick);
    EXPECT_TRUE(player->ads()->showInterstitial()) << "a click is no close";
    EXPECT_TRUE(handleOf(placement).interstitialClick());
    ASSERT_TRUE(
        harness.until([&] { return harness.server().requestsFor("/ad_clicked_kelpowin.php").size() == reports + 1; }));
    EXPECT_NE(harness.server().requestsFor("/ad_clicked_kelpowin.php").back().body.find("i=22"), std::string::npos);
    shown.front()->callBack(AdKitCallback::DidDismissScreen);
    EXPECT_FALSE(player->ads()->showInterstitial());

    returnToApp();
    EXPECT_EQ(loadsOf("chaping").size(), pauseLoads);
    for (const auto& handle : {player->ads()->ad(), player->ads()->adVod(), player->ads()->adSwitch()}) {
      EXPECT_FALSE(handle->interstitialClick()) << handle->adType();
    }
    returnToApp();
    EXPECT_EQ(loadsOf("chaping").size(), pauseLoads + 1);
    EXPECT_TRUE(player->ads()->showInterstitial());
    player->event_touch_close();
    harness.advance(1);
  }
}

TEST_F(PlayerAdsTest, ThePauseAdShowsOnlyWhilePlaybackIsStillPaused) {
  for (const bool resumed : {false, true}) {
    SCOPED_TRACE(resumed ? "resumed before the ad came" : "still paused");
    *lists = {{"chaping", Value::array({adSource(22, "chaping")})}};
    answer = nullptr;
    anotherPlayer();
    openWithLists();
    ready(600);
    tapPlayButton();
    ASSERT_FALSE(session().isPlaying());
    ASSERT_EQ(loadsOf("chaping").size(), 1u);
    if (resumed) tapPlayButton();
    loadsOf("chaping").front()->fill({creative("box")});
    EXPECT_EQ(presented(*loadsOf("chaping").front()), !resumed);
    EXPECT_EQ(player->ads()->showInterstitial(), !resumed);
    player->event_touch_close();
    harness.advance(1);
  }
}

// While the pause ad is up a swipe moves nothing (until the ad closes) and the end of the item is
// let pass.
TEST_F(PlayerAdsTest, ThePauseAdHoldsSwipesAndTheEndOfTheItem) {
  *lists = {{"chaping", Value::array({adSource(22, "chaping")})}};
  openWithLists();
  ready(600);
  player->touchesBegan({1, 1});  // the first-run tip goes
  tapPlayButton();
  ASSERT_TRUE(presented(*loadsOf("chaping").back()));
  const auto swipe = [this] {
    player->touchesBegan({100, 100});
    player->touchesMoved({100, 100});
    player->touchesMoved({300, 101});
    player->touchesEnded({300, 101});
  };
  swipe();
  EXPECT_TRUE(item()->seeks().empty());
  loadsOf("chaping").back()->callBack(AdKitCallback::DidDismissScreen);
  swipe();
  EXPECT_EQ(item()->seeks().size(), 1u);

  tapPlayButton();
  tapPlayButton();
  ASSERT_EQ(loadsOf("chaping").size(), 2u);
  ASSERT_TRUE(presented(*loadsOf("chaping").back()));
  item()->playToEnd();
  EXPECT_EQ(session().episodeIndex(), 0u);
  EXPECT_TRUE(player->ads()->showInterstitial());
}

// Closing the player cancels its placements: a list reply or an ad that comes afterwards reaches
// nobody, and nothing shows.
TEST_F(PlayerAdsTest, AClosedPlayerHearsNoAdThatWasOnItsWay) {
  *lists = {{"vod", Value::array({adSource(22, "vod")})}, {"chaping", Value::array({adSource(33, "chaping", true)})}};
  answer = nullptr;
  openWithLists();
  ready(600);
  tapPlayButton();
  ASSERT_EQ(kitAds.size(), 2u);
  player->event_touch_close();
  for (const auto& ad : kitAds) ad->fill({creative("late")});
  EXPECT_FALSE(presented(*loadsOf("vod").front()));
  EXPECT_FALSE(player->ads()->showInterstitial());
  EXPECT_FALSE(player->ads()->customAdView());
  harness.advance(1);
  EXPECT_FALSE(harness.driver().find<CustomInterstitial>());

  // The lists themselves still under way at the close.
  std::promise<void> release;
  auto released = release.get_future().share();
  harness.server().setResponder("/adv_config_v3.php", [this, released](const BackendServer::RecordedRequest&) {
    released.wait_for(kHangGuard);
    return harness.server().envelopeReply(Value::array({adSource(22, "vod")}));
  });
  kitAds.clear();
  anotherPlayer();
  open();
  ASSERT_TRUE(harness.server().waitForRequests(harness.server().requests().size(), kHangGuard));
  player->event_touch_close();
  release.set_value();
  ASSERT_TRUE(harness.untilNoReplyIsOnItsWay());
  EXPECT_TRUE(kitAds.empty());
}

TEST_F(PlayerAdsTest, ANativeBoxComesUpAfterItsDelayUnlessClosedFirst) {
  struct Case {
    const char* name;
    std::function<void()> beforeItsTurn;
    bool shown;
  };
  const std::vector<Case> cases{
      {"nothing in between", [] {}, true},
      {"the box closed", [this] { player->ads()->customAdView()->closeInterstitial(); }, false},
      {"the player closed", [this] { player->event_touch_close(); }, false},
  };
  for (const auto& [name, beforeItsTurn, shown] : cases) {
    SCOPED_TRACE(name);
    *lists = {{"vod", Value::array({adSource(32, "vod", true)})}};
    answer = nullptr;
    anotherPlayer();
    openWithLists();
    ASSERT_EQ(kitAds.size(), 1u);
    kitAds.front()->fill({creative("first"), creative("second")});
    const auto box = player->ads()->customAdView();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->nativeAdType(), CustomInterstitial::kGDT);
    EXPECT_FALSE(box->superview()) << "not before its delay";
    EXPECT_TRUE(player->ads()->showInterstitial());
    beforeItsTurn();
    harness.advance(PlayerAds::kBoxDelay);
    EXPECT_EQ(box->superview() == player->view(), shown);
    EXPECT_EQ(player->ads()->showInterstitial(), shown);
    if (shown) {
      // Centred on the landscape screen at the ratio of its width.
      const CGRect content = box->view_ad_content()->convertRectToView(box->view_ad_content()->bounds(), nullptr);
      EXPECT_NEAR(content.origin.x, 139, 1e-4);
      EXPECT_NEAR(content.origin.y, 78.8, 1e-4);
      EXPECT_NEAR(content.width(), 290, 1e-4);
      EXPECT_NEAR(content.height(), 162.4, 1e-4);
      // Another native result while the box is up is let go.
      player->ads()->adVod()->loadAd();
      ASSERT_EQ(kitAds.size(), 2u);
      kitAds.back()->fill({creative("third")});
      EXPECT_EQ(player->ads()->customAdView(), box);
      harness.advance(PlayerAds::kBoxDelay);
      EXPECT_EQ(harness.driver().findAll<CustomInterstitial>().size(), 1u);
    }
    player->event_touch_close();
    harness.advance(1);
  }
}

// The resume's seek brings its loading overlay and the controls up: the box stays above them all,
// so that its close button and its area, not an episode under it, take the finger.
TEST_F(PlayerAdsTest, ANativeBoxStaysAboveTheControlsThroughTheResumeSeek) {
  player->visit.siteInfo->skip = 90;
  *lists = {{"vod", Value::array({adSource(32, "vod", true)})}};
  openWithLists();
  harness.advance(PlayerAds::kBoxDelay);
  const auto box = player->ads()->customAdView();
  ASSERT_TRUE(box && box->superview());
  ready(600);
  ASSERT_EQ(item()->seeks(), std::vector<double>{90});
  ASSERT_TRUE(loadingView());
  EXPECT_EQ(player->view()->subviews().back(), box);

  const auto grid = episodeGrid();
  const auto cell = grid->frameForItemAtIndexPath(NSIndexPath::indexPathForRow(1, 0));
  ASSERT_TRUE(cell);
  const CGRect onScreen = grid->convertRectToView(*cell, nullptr);
  harness.touchScreen().tapAt({onScreen.midX(), onScreen.midY()});
  EXPECT_EQ(session().episodeIndex(), 0u) << "the box takes a tap on its area";

  const auto& close = *box->btn_close();
  const CGRect closeOnScreen = close.convertRectToView(close.bounds(), nullptr);
  harness.touchScreen().tapAt({closeOnScreen.midX(), closeOnScreen.midY()});
  EXPECT_FALSE(box->superview());
  EXPECT_FALSE(player->ads()->showInterstitial());
}

TEST_F(PlayerAdsTest, ANativeResultWithNothingToShowLeavesThePlayerFree) {
  struct Case {
    const char* name;
    uint64_t id;
    AdKitAd::Creatives records;
  };
  const std::vector<Case> cases{
      {"GDT without ads", 32, {}},
      {"Baidu without ads", 55, {}},
      {"an expired Baidu ad", 55, {creative("old", "", true)}},
  };
  for (const auto& [name, id, records] : cases) {
    SCOPED_TRACE(name);
    *lists = {{"vod", Value::array({adSource(id, "vod", true)})}};
    // Copied by name: Clang 14 cannot capture a structured binding.
    answer = [records = records](AdKitAd& ad) { ad.fill(records); };
    anotherPlayer();
    openWithLists();
    ready(600);
    EXPECT_FALSE(player->ads()->customAdView());
    EXPECT_FALSE(player->ads()->showInterstitial());
    EXPECT_TRUE(tapTogglesBars());
    player->event_touch_close();
    harness.advance(1);
  }
}

// A Baidu box clicked from a click-close source closes when the app comes back, and the status bar
// hides again with the bars.
TEST_F(PlayerAdsTest, AClickedBaiduBoxClosesOnReturnOnlyWhenItsSourceSaysClickClose) {
  for (const bool clickClose : {true, false}) {
    SCOPED_TRACE(clickClose ? "click_close" : "no click_close");
    *lists = {{"vod", Value::array({adSource(55, "vod", true, clickClose)})}};
    anotherPlayer();
    UIDevice::currentDevice().reset();
    openWithLists();
    ready(600);
    harness.advance(PlayerViewController::kBarsHideDelay);
    ASSERT_NE(topBar()->frame().origin.y, 0) << "the bars are hidden";
    const auto box = player->ads()->customAdView();
    ASSERT_TRUE(box && box->superview());
    ASSERT_EQ(box->nativeAdType(), CustomInterstitial::kBaidu);
    UIApplication::sharedApplication().setStatusBarHidden(false);

    kitAds.front()->callBack(AdKitCallback::DidClick);
    EXPECT_EQ(UIDevice::currentDevice().forcedOrientations(),
              std::vector<long>{static_cast<long>(UIDeviceOrientation::LandscapeRight)});
    player->playerDidBecomeActive();
    EXPECT_EQ(box->superview() == nullptr, clickClose);
    EXPECT_EQ(player->ads()->showInterstitial(), !clickClose);
    EXPECT_EQ(UIApplication::sharedApplication().isStatusBarHidden(), clickClose);
    player->event_touch_close();
    harness.advance(1);
  }
}

// An InMobi box opens its own landing page on a tap and reports the click; it closes with the tap
// only when its source says click_close.
TEST_F(PlayerAdsTest, ATappedInMobiBoxOpensItsLandingPageAndClosesWhenItsSourceSays) {
  for (const bool clickClose : {true, false}) {
    SCOPED_TRACE(clickClose ? "click_close" : "no click_close");
    *lists = {{"vod", Value::array({adSource(60, "vod", true, clickClose)})}};
    answer = [](AdKitAd& ad) { ad.fill({creative("inmobi", "http://127.0.0.1:1/landing")}); };
    anotherPlayer();
    UIApplication::sharedApplication().reset();
    const size_t reports = harness.server().requestsFor("/ad_clicked_kelpowin.php").size();
    openWithLists();
    harness.advance(PlayerAds::kBoxDelay);
    const auto box = player->ads()->customAdView();
    ASSERT_TRUE(box && box->superview());
    ASSERT_EQ(box->nativeAdType(), CustomInterstitial::kInMobi);

    harness.driver().tap(*box->view_ad_content());
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), std::vector<std::string>{"http://127.0.0.1:1/landing"});
    ASSERT_TRUE(
        harness.until([&] { return harness.server().requestsFor("/ad_clicked_kelpowin.php").size() == reports + 1; }));
    EXPECT_EQ(box->superview() == nullptr, clickClose);
    EXPECT_EQ(player->ads()->showInterstitial(), !clickClose);
    player->event_touch_close();
    harness.advance(1);
  }
}

}  // namespace

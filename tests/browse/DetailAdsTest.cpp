/*
 * Drives the detail screen's ad placements end to end through a fake backend and scripted ad kits.
 * The fixture pushes the detail screen over a root screen and serves each placement's source list
 * from the config endpoint by its "t" query. It also installs a kit script that keeps every kit ad
 * it sees and answers each one from the answers map. Each test sets answers and serves lists
 * before openWithAds, then plays or navigates and reads the outcome through shown, contentTop, the
 * placements or a kit ad's recorded operations. Many tests loop over cases in one fixture
 * instance, so names and kitAds keep growing and lookups take the newest kit ad of a source.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DetailFixture.h"
#include "ads/AdHandle.h"
#include "ads/CustomInterstitial.h"
#include "browse/BannerSlot.h"
#include "browse/DetailAdPlacements.h"
#include "browse/DetailIntroViewController.h"
#include "browse/DetailNativeAdRow.h"
#include "core/context/AppContext.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/kits/AdKitAd.h"
#include "platform/kits/AdKits.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScrollView.h"

namespace {

// True when the kit ad's operation log holds the operation at least once, found by a linear
// search; how many times it was asked is not counted.
bool asked(const AdKitAd& ad, const std::string& operation) {
  const auto& done = ad.operations();
  return std::find(done.begin(), done.end(), operation) != done.end();
}

// The detail screen pushed over a root screen, with the placements' lists served by name. A source
// is named by its placement and id ("vod_end-49"); its kit answers by that name: a fill with one
// record named after it, a no-fill, or no answer until the test fills it.
class DetailAdsTest : public DetailFixture {
 protected:
  // Hold leaves the kit ad unanswered so the test can fill or fail it later by hand; a source
  // missing from answers gets Fill.
  enum class Answer { Fill, NoFill, Hold };

  void SetUp() override {
    // The intro segue is registered before any screen opens, so detail->toIntro in
    // leaveAndComeBack and the tests has a destination.
    harness.segue<DetailIntroViewController>("toIntro");
    reply(seriesData());
    // The script runs for each kit ad the placements load. Keeping a strong reference in kitAds
    // lets later fill, noFill or callBack calls reach it, and the answer is chosen by the source
    // name mapped from its placeid.
    AdKits::shared().setScript([this](AdKitAd& ad) {
      kitAds.push_back(ad.shared_from_this());
      const std::string name = nameOf(ad);
      const auto found = answers.find(name);
      // An unmapped placeid gives the name "", which is not in answers either, so it is filled.
      switch (found == answers.end() ? Answer::Fill : found->second) {
        case Answer::Fill:
          ad.fill(records(name, 1));
          return;
        case Answer::NoFill:
          ad.noFill();
          return;
        case Answer::Hold:
          return;
      }
    });
  }

  // InMobi kits take the placement id as a number, so every source gets a numeric one.
  Value source(const std::string& placement, uint64_t id, Value extra = Value::object()) {
    // The placeid is 1000 times the count of sources made so far, plus one, plus the id. With
    // names empty, source("vod_end", 22) gets "1022"; with one entry, source("vod_end", 49) gets
    // "2049". So the same placement and id made again gets a new placeid.
    const std::string placeid = std::to_string(1000 * (names.size() + 1) + id);
    // Several placeids can map to one name such as "vod_end-22"; answers and kitAd work by name,
    // so they cover every copy.
    names[placeid] = placement + "-" + std::to_string(id);
    Value made{{"id", id}, {"appkey", "key"}, {"placeid", placeid}, {"count", 2}};
    // Keys in extra override the defaults, as click_close and native do.
    for (const auto& [key, value] : extra.items()) made[key] = value;
    return made;
  }
  Value nativeSource(const std::string& placement, uint64_t id, Value extra = Value::object()) {
    extra["native"] = true;
    return source(placement, id, std::move(extra));
  }

  std::string nameOf(const AdKitAd& ad) const {
    const Value& placeid = ad.setting("placeid");
    // The setting may come back as a string or a number. A number is dumped to its decimal digits,
    // so 1022 finds the key "1022".
    const auto found = names.find(placeid.is_string() ? placeid.get<std::string>() : placeid.dump());
    return found == names.end() ? "" : found->second;
  }

  // Titles run "<name> 1" to "<name> <count>", so records("vod_end-22", 1) gives the title
  // "vod_end-22 1" that the tests look for. The landing URL is the one the box-tap test expects to
  // be opened.
  static AdKitAd::Creatives records(const std::string& name, int count) {
    AdKitAd::Creatives made;
    for (int i = 1; i <= count; ++i) {
      AdCreative record;
      record.title = name + " " + std::to_string(i);
      record.description = "about " + record.title;
      record.imageURL = "http://127.0.0.1:1/" + name + ".png";
      record.landingURL = "http://127.0.0.1:1/landing-" + name;
      made.push_back(std::make_shared<const AdCreative>(record));
    }
    return made;
  }

  void serve(std::map<std::string, Value> lists) {
    auto& server = harness.server();
    // The lists are captured by value because the argument map dies when serve returns; the server
    // is captured by reference.
    server.setResponder("/adv_config_v3.php", [&server, lists](const BackendServer::RecordedRequest& request) {
      const auto found = lists.find(request.queryValue("t").value_or(""));
      // A placement missing from the map gets an empty array, so it has no sources to load.
      return server.envelopeReply(found == lists.end() ? Value::array() : found->second);
    });
  }

  // Opens the title over a root screen and waits until every placement has its list.
  void openWithAds() {
    // A root screen goes first, so the detail screen is pushed onto a stack and can later be
    // popped back to it.
    harness.show(UIViewController::create());
    detail = DetailViewController::create();
    // "7" is the id of seriesData's series.
    detail->setVid("7");
    detail->setStoryboard(harness.storyboard());
    harness.navigation()->pushViewController(detail, false);
    harness.layout();
    detail->loadViewIfNeeded();
    // A failed ASSERT here ends only this helper; the calling test goes on.
    ASSERT_TRUE(loaded());
    // Waits until the config requests have all been answered, so each placement has its list
    // before the test reads the placements.
    ASSERT_TRUE(harness.untilNoReplyIsOnItsWay());
    placements = detail->adPlacements();
    ASSERT_TRUE(placements);
  }

  // The player closed; its next turn lets "vod_end" load.
  void play() {
    detail->playCompleted(nullptr, nullptr, nullptr);
    // Advancing by zero runs the work queued for the current turn without moving the clock.
    harness.advance(0);
  }

  // The information page through its segue, or a screen pushed by someone else; then back.
  void leaveAndComeBack(bool bySegue) {
    if (bySegue) {
      detail->toIntro();
    } else {
      harness.navigation()->pushViewController(UIViewController::create(), false);
    }
    // Each transition gets its full duration, so the disappear and appear steps finish before the
    // next move.
    harness.advance(UIViewController::kTransitionDuration);
    harness.navigation()->popViewControllerAnimated(false);
    harness.advance(UIViewController::kTransitionDuration);
  }

  // The newest kit ad of the source.
  std::shared_ptr<AdKitAd> kitAd(const std::string& name) const {
    // The scan runs from the back, so the newest kit ad wins over those left by earlier cases with
    // the same name.
    for (auto ad = kitAds.rbegin(); ad != kitAds.rend(); ++ad) {
      if (nameOf(**ad) == name) return *ad;
    }
    return nullptr;
  }

  // What the native placements show: the row with its network and title, or the box with its
  // type and whether it is up.
  std::string shown() const {
    const auto& row = *placements->view_adview();
    // The row counts only while it has room (constraint above zero) and is not hidden. It reads
    // as, for example, "row GDT native_detail-35 1".
    if (row.adConstraint() > 0 && !row.isHidden()) {
      return std::string("row ") + (row.baiduNativeAdView() ? "Baidu " : "GDT ") + row.lb_ad_title()->text();
    }
    if (const auto& box = placements->customAdView()) {
      // Otherwise the box reports its nativeAdType number, adding " shown" once it has a
      // superview, e.g. "box 1 shown"; "" means neither shows.
      return "box " + std::to_string(box->nativeAdType()) + (box->superview() ? " shown" : "");
    }
    return "";
  }

  // The pager's top measured below the top layout length: 50 while the banner takes its room, 0
  // otherwise.
  CGFloat contentTop() const { return detail->pager()->frame().minY() - detail->topLayoutLength(); }

  std::map<std::string, std::string> names;  // placement id -> source name
  // Source name -> how its kit answers; names left out are filled.
  std::map<std::string, Answer> answers;
  // Every kit ad the script saw, oldest first; holding them keeps them alive for later answers.
  std::vector<std::shared_ptr<AdKitAd>> kitAds;
  std::shared_ptr<DetailAdPlacements> placements;
};

TEST_F(DetailAdsTest, ANativeResultShowsByItsNetworkItsPlacementAndItsSource) {
  struct Case {
    std::string placement;
    uint64_t id;
    int ads;
    std::string atOnce;
    std::string aSecondLater;
  };
  const std::vector<Case> cases{
      {"native_detail", 35, 2, "", "row GDT native_detail-35 1"},
      {"native_detail", 49, 2, "", "row GDT native_detail-49 1"},
      {"native_detail", 35, 0, "", ""},
      {"native_detail", 56, 2, "row Baidu native_detail-56 1", "row Baidu native_detail-56 1"},
      // An InMobi box waits for a play that this placement never sees.
      {"native_detail", 60, 1, "box 2", "box 2"},
      {"vod_end", 49, 2, "box 1", "box 1 shown"},
      {"vod_end", 48, 2, "", ""},
      {"vod_end", 56, 2, "box 3", "box 3 shown"},
      {"vod_end", 56, 0, "", ""},
      {"vod_end", 62, 1, "box 2", "box 2 shown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.placement + " " + std::to_string(c.id) + " with " + std::to_string(c.ads) + " ads");
    const std::string placeid = c.placement + "-" + std::to_string(c.id);
    // The kit is held so that the fill below happens after the screen is open and, for vod_end,
    // after the play.
    answers[placeid] = Answer::Hold;
    serve({{c.placement, Value::array({nativeSource(c.placement, c.id)})}});
    openWithAds();
    if (c.placement == "vod_end") play();
    ASSERT_TRUE(kitAd(placeid));
    // The count of records comes from the case. With 0 records, native_detail-35 and vod_end-56
    // show nothing at once or later.
    kitAd(placeid)->fill(records(placeid, c.ads));
    EXPECT_EQ(shown(), c.atOnce);
    // Worked case vod_end-49 with 2 records: "box 1" at once, then "box 1 shown" once kBoxDelay
    // has passed.
    harness.advance(DetailAdPlacements::kBoxDelay);
    EXPECT_EQ(shown(), c.aSecondLater);
  }
}

TEST_F(DetailAdsTest, TheGdtRowTakesItsRoomHalfASecondLaterAndATapClicksReportsAndClosesIt) {
  answers["native_detail-35"] = Answer::Hold;
  serve({{"native_detail", Value::array({nativeSource("native_detail", 35)})}});
  openWithAds();
  const auto& row = placements->view_adview();
  const CGFloat gridTop = grid()->frame().minY();
  const auto native = kitAd("native_detail-35");
  native->fill(records("native_detail-35", 1));
  // 0.01 short of kGDTRowDelay the row still has no room; the next 0.01 gives it kHeight and
  // pushes the grid down by the same amount.
  harness.advance(DetailAdPlacements::kGDTRowDelay - 0.01);
  EXPECT_EQ(row->adConstraint(), 0);
  harness.advance(0.01);
  EXPECT_EQ(row->adConstraint(), DetailNativeAdRow::kHeight);
  EXPECT_EQ(grid()->frame().minY(), gridTop + DetailNativeAdRow::kHeight);
  EXPECT_EQ(row->lb_ad_des()->text(), "about native_detail-35 1");
  EXPECT_TRUE(asked(*native, "attach"));

  ASSERT_TRUE(harness.driver().tap(*row));
  EXPECT_TRUE(asked(*native, "click"));
  EXPECT_EQ(row->adConstraint(), 0);
  EXPECT_TRUE(row->isHidden());
  EXPECT_EQ(grid()->frame().minY(), gridTop);
  // The click report goes out asynchronously, so the test waits for the request to reach the
  // server.
  ASSERT_TRUE(harness.until([&] { return !harness.server().requestsFor("/ad_clicked_kelpowin.php").empty(); }));
  const auto form = harness.server().requestsFor("/ad_clicked_kelpowin.php").front().form;
  // The report's form carries the source id 35 under "i".
  EXPECT_NE(std::find(form.begin(), form.end(), std::pair<std::string, std::string>{"i", "35"}), form.end());
}

TEST_F(DetailAdsTest, ABaiduRowClosesOnItsClickAndSource58AlsoTurnsPortraitAndDropsTheBaiduView) {
  struct Case {
    uint64_t id;
    bool baiduViewStays;
    std::vector<long> orientations;
  };
  for (const auto& c : {Case{56, true, {}}, Case{58, false, {DetailAdPlacements::kPortrait}}}) {
    SCOPED_TRACE(c.id);
    // Forced orientations pile up on the shared device across cases, so only those added after
    // this count are compared.
    const size_t forcedBefore = UIDevice::currentDevice().forcedOrientations().size();
    serve({{"native_detail", Value::array({nativeSource("native_detail", c.id)})}});
    openWithAds();
    const auto& row = placements->view_adview();
    const auto baiduView = row->baiduNativeAdView();
    ASSERT_TRUE(baiduView);
    EXPECT_EQ(row->lb_ad_title()->superview(), baiduView);
    // The click arrives through the kit's callback, not through a tap on the row.
    kitAd("native_detail-" + std::to_string(c.id))->callBack(AdKitCallback::DidClick);
    EXPECT_EQ(row->adConstraint(), 0);
    EXPECT_EQ(baiduView->superview() == row, c.baiduViewStays);
    const auto& forced = UIDevice::currentDevice().forcedOrientations();
    EXPECT_EQ(std::vector<long>(forced.begin() + static_cast<std::ptrdiff_t>(forcedBefore), forced.end()),
              c.orientations);
  }
}

TEST_F(DetailAdsTest, TheVodEndInterstitialShowsOnlyWhileNoNavigationHappenedSinceThePlay) {
  struct Case {
    std::string between;  // from the play to the kit's answer
    Answer answer;
    bool shown;
  };
  const std::vector<Case> cases{{"nothing", Answer::Fill, true},
                                {"nothing", Answer::Hold, true},
                                {"segue", Answer::Hold, false},
                                {"push", Answer::Hold, false},
                                {"segue, then a play", Answer::Hold, true}};
  for (const auto& c : cases) {
    // In the Fill case the kit answers inside the load, before anything happens between the play
    // and the answer.
    SCOPED_TRACE(c.between + (c.answer == Answer::Fill ? ", answered inside the load" : ""));
    answers["vod_end-22"] = c.answer;
    serve({{"vod_end", Value::array({source("vod_end", 22)})}});
    openWithAds();
    play();
    ASSERT_TRUE(kitAd("vod_end-22"));
    if (c.between != "nothing") {
      // "push" leaves through a plain push; the other non-"nothing" cases leave through the intro
      // segue.
      leaveAndComeBack(c.between != "push");
      // Any navigation since the play clears readiness, so a later fill is not presented.
      EXPECT_FALSE(placements->readyToPresentAd());
    }
    // A new play restores readiness, which is why this case still shows the interstitial.
    if (c.between == "segue, then a play") play();
    const auto interstitial = kitAd("vod_end-22");
    // Only held kit ads are filled here; a Fill answer was already given during the load.
    if (c.answer == Answer::Hold) interstitial->fill(records("vod_end-22", 1));
    EXPECT_EQ(asked(*interstitial, "present"), c.shown);
    EXPECT_EQ(harness.driver().findByText("广告 vod_end-22 1").empty(), !c.shown);
    if (c.shown) {
      EXPECT_EQ(harness.touchScreen().tap("关闭"), std::nullopt);
    }
  }
}

TEST_F(DetailAdsTest, AShownInterstitialStillClosesAfterItsScreenLetItGo) {
  serve({{"vod_end", Value::array({source("vod_end", 22)})}});
  openWithAds();
  play();
  ASSERT_FALSE(harness.driver().findByText("广告 vod_end-22 1").empty());
  // Clearing kitAds also drops the test's own reference to the kit ad.
  kitAds.clear();  // only the handle holds the kit ad now
  harness.navigation()->popViewControllerAnimated(false);
  harness.advance(UIViewController::kTransitionDuration);
  EXPECT_EQ(harness.touchScreen().tap("关闭"), std::nullopt);
  // After the close, the interstitial's text is gone from the screen.
  EXPECT_TRUE(harness.driver().findByText("广告 vod_end-22 1").empty());
}

TEST_F(DetailAdsTest, TheNativeBoxComesASecondAfterItsLoadAndNotAfterLeavingTheScreen) {
  struct Case {
    std::string leave;
    bool shown;
  };
  for (const auto& c : {Case{"", true}, Case{"segue", false}, Case{"pop", false}}) {
    SCOPED_TRACE(c.leave);
    serve({{"vod_end", Value::array({nativeSource("vod_end", 49)})}});
    openWithAds();
    play();
    const auto box = placements->customAdView();
    ASSERT_TRUE(box);
    // 0.1 before kBoxDelay, the box is made but not yet attached.
    harness.advance(DetailAdPlacements::kBoxDelay - 0.1);
    EXPECT_FALSE(box->superview());
    if (c.leave == "segue") detail->toIntro();
    if (c.leave == "pop") harness.navigation()->popViewControllerAnimated(false);
    // This step crosses the remaining delay and a whole transition, so the box attaches to the
    // navigation view only if the screen stayed.
    harness.advance(0.1 + UIViewController::kTransitionDuration);
    EXPECT_EQ(box->superview() == harness.navigation()->view(), c.shown);
    EXPECT_EQ(asked(*kitAd("vod_end-49"), "attach"), c.shown);
  }
}

TEST_F(DetailAdsTest, ALateResultAfterTheScreenIsGoneReachesNothing) {
  for (const std::string gone : {"popped", "released"}) {
    SCOPED_TRACE(gone);
    // answers is replaced whole on each pass, so holds from the previous pass cannot leak in.
    answers = {{"banner-21", Answer::Hold}, {"native_detail-56", Answer::Hold}, {"vod_end-49", Answer::Hold}};
    serve({{"banner", Value::array({source("banner", 21)})},
           {"native_detail", Value::array({nativeSource("native_detail", 56)})},
           {"vod_end", Value::array({nativeSource("vod_end", 49)})}});
    openWithAds();
    play();
    const auto slot = placements->bannerSlot();
    const std::vector<std::shared_ptr<AdKitAd>> held{kitAd("banner-21"), kitAd("native_detail-56"),
                                                     kitAd("vod_end-49")};
    for (const auto& ad : held) ASSERT_TRUE(ad);
    // A weak pointer watches the screen without keeping it alive.
    const std::weak_ptr<DetailViewController> screen = detail;

    if (gone == "popped") {
      harness.navigation()->popViewControllerAnimated(false);
    } else {
      // Showing a new root drops the harness's hold on the stack, and reset drops the fixture's,
      // so nothing in the test keeps the screen.
      harness.show(UIViewController::create());
      detail.reset();
    }
    harness.advance(UIViewController::kTransitionDuration);
    // A popped screen is still held by the fixture's detail, so it expires only in the "released"
    // pass.
    EXPECT_EQ(screen.expired(), gone == "released");
    // All three kit ads answer only now, after the screen has gone.
    for (const auto& ad : held) ad->fill(records("late", 1));
    harness.advance(DetailAdPlacements::kBoxDelay);

    EXPECT_EQ(slot->contentTop(), 0);
    EXPECT_FALSE(slot->adView());
    EXPECT_EQ(placements->view_adview()->adConstraint(), 0);
    EXPECT_FALSE(placements->customAdView());
    for (const auto& ad : held) EXPECT_FALSE(asked(*ad, "attach"));
  }
}

TEST_F(DetailAdsTest, OnlyTheBannerHandleOpensOrClosesTheBannerSlot) {
  struct Case {
    std::string name;
    std::map<std::string, Value> lists;
    std::map<std::string, Answer> answers;
    CGFloat top;
  };
  // The banner list is built once, so every case that uses it shares one placeid for "banner-21".
  const Value banner = Value::array({source("banner", 21)});
  const std::vector<Case> cases{
      {"the banner loads", {{"banner", banner}}, {}, 50},
      {"the banner fails", {{"banner", banner}}, {{"banner-21", Answer::NoFill}}, 0},
      // Held, it fails once the banner shows.
      {"a banner source of the native placement fails",
       {{"banner", banner}, {"native_detail", Value::array({source("native_detail", 21)})}},
       {{"native_detail-21", Answer::Hold}},
       50},
      {"a banner source of the native placement loads",
       {{"native_detail", Value::array({source("native_detail", 21)})}},
       {},
       0},
      {"an InMobi banner of the native placement loads",
       {{"native_detail", Value::array({nativeSource("native_detail", 64)})}},
       {},
       0},
      {"the vod_end interstitial fails",
       {{"banner", banner}, {"vod_end", Value::array({source("vod_end", 22)})}},
       {{"vod_end-22", Answer::NoFill}},
       50},
      {"the vod_end interstitial closes",
       {{"banner", banner}, {"vod_end", Value::array({source("vod_end", 22)})}},
       {},
       50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answers = c.answers;
    serve(c.lists);
    openWithAds();
    play();
    // Held sources fail only now, after the play and after the banner has had its chance to show.
    for (const auto& [name, answer] : c.answers) {
      if (answer == Answer::Hold) kitAd(name)->noFill();
    }
    // Only a loaded interstitial is closed; for a failed one there is nothing to tap.
    if (const auto interstitial = kitAd("vod_end-22"); interstitial && interstitial->isReady()) {
      ASSERT_EQ(harness.touchScreen().tap("关闭"), std::nullopt);
    }
    harness.layout();
    EXPECT_EQ(placements->bannerTop(), c.top);
    EXPECT_EQ(contentTop(), c.top);
    // Whatever view ad2 holds must not sit on the detail view, since only the banner handle may
    // claim that room.
    if (const auto other = placements->ad2()->currentAdView()) {
      EXPECT_NE(other->superview(), detail->view());
    }
  }
}

TEST_F(DetailAdsTest, TheBannerAsksForPosition4AndItsCloseButtonGivesTheRoomBack) {
  serve({{"banner", Value::array({source("banner", 21)})}});
  openWithAds();
  harness.layout();
  const auto requests = harness.server().requestsFor("/adv_config_v3.php");
  std::vector<std::string> asked;
  for (const auto& request : requests)
    asked.push_back(request.queryValue("t").value_or("") + " " + request.queryValue("p").value_or(""));
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{"banner 4", "native_detail 0", "vod_end 0"}));
  const auto bannerView = placements->bannerSlot()->adView();
  ASSERT_TRUE(bannerView);
  // The banner spans the view's width, is 50 high, and sits right under the top layout length.
  EXPECT_EQ(bannerView->frame(), CGRect::make(0, detail->topLayoutLength(), detail->view()->bounds().width(), 50));
  EXPECT_EQ(contentTop(), 50);

  // The cast takes the banner view's last subview as its close button.
  std::dynamic_pointer_cast<UIButton>(bannerView->subviews().back())->touchUpInside();
  EXPECT_EQ(contentTop(), 0);
}

TEST_F(DetailAdsTest, AnInMobiBoxTapReportsOpensItsLandingAndClosesOnlyWhenTheSourceSaysSo) {
  for (const bool clickClose : {false, true}) {
    SCOPED_TRACE(clickClose);
    serve({{"vod_end", Value::array({nativeSource("vod_end", 62, {{"click_close", clickClose}})})}});
    openWithAds();
    play();
    harness.advance(DetailAdPlacements::kBoxDelay);
    const auto box = placements->customAdView();
    ASSERT_TRUE(box && box->superview());
    // The count is taken first, so the click must add exactly one report on top of those from
    // earlier passes.
    const size_t reports = harness.server().requestsFor("/ad_clicked_kelpowin.php").size();
    box->interstitialAdClick();
    const auto& opened = UIApplication::sharedApplication().openedURLs();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), "http://127.0.0.1:1/landing-vod_end-62");
    // With click_close false, the box and the placements' reference to it both stay after the
    // click.
    EXPECT_EQ(box->superview() != nullptr, !clickClose);
    EXPECT_EQ(placements->customAdView() != nullptr, !clickClose);
    ASSERT_TRUE(
        harness.until([&] { return harness.server().requestsFor("/ad_clicked_kelpowin.php").size() == reports + 1; }));
  }
}

TEST_F(DetailAdsTest, ABaiduBoxWhoseSourceClosesOnClickClosesWhenTheAppIsActiveAgain) {
  for (const bool clickClose : {false, true}) {
    SCOPED_TRACE(clickClose);
    serve({{"vod_end", Value::array({nativeSource("vod_end", 56, {{"click_close", clickClose}})})}});
    openWithAds();
    play();
    harness.advance(DetailAdPlacements::kBoxDelay);
    const auto box = placements->customAdView();
    ASSERT_TRUE(box && box->superview());
    kitAd("vod_end-56")->callBack(AdKitCallback::DidClick);
    // The click only marks the box for closing when the source has click_close set.
    EXPECT_EQ(placements->closeBaiduNativeInterstitial(), clickClose);
    EXPECT_TRUE(box->superview()) << "the click itself leaves the box";
    NSNotificationCenter::defaultCenter().postNotificationName(AppContext::kAppDidActiveNotification);
    // The app-active notification is what closes a marked box.
    EXPECT_EQ(box->superview() == nullptr, clickClose);
    // After the notification the mark is clear in both passes.
    EXPECT_FALSE(placements->closeBaiduNativeInterstitial());
  }
}

}  // namespace

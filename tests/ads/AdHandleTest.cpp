/*
 * Drives AdHandle end to end against a sandboxed backend and scripted ad kits. The fixture serves
 * a source list at /adv_config_v3.php, records every kit load and answers it through `answer`. A
 * RecordingDelegate keeps each callback as a short word. The tests check which sources are tried
 * and in what order, and when the handle moves to the next source: at once, on the next run-loop
 * turn, after a delay, or only when the screen calls loadAd. They also check what clicks and
 * closes report to the delegate and to /ad_clicked_kelpowin.php, and which settings each loader
 * gives its kit. AdSourceTableTest pins the loader for each source id.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdHandle.h"
#include "ads/AdLoaders.h"
#include "ads/AdSourceTable.h"
#include "ads/CustomBanner.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/kits/AdKitAd.h"
#include "platform/kits/AdKits.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/ViewDriver.h"
#include "support/AppSandbox.h"
#include "support/HangGuard.h"
#include "support/LogCapture.h"

namespace {

// Every callback the handle sent, in order, as short words.
class RecordingDelegate : public AdHandleDelegate {
 public:
  // When takesList is true, the handle stops after fetching the list and leaves loading to the
  // screen, as the native_typelist test expects.
  bool implementsLoadAdConfigCompleted() const override { return takesList; }
  void loadAdConfigCompleted(AdHandle& /*handle*/, const std::optional<NSError>& /*error*/) override {
    calls.push_back("config");
  }
  void loadAdCompleted(AdHandle& handle, const std::optional<NSError>& error) override {
    // A success is recorded with the adId of the config the handle is on, e.g. "loaded 21". A
    // failure is recorded with the error text.
    calls.push_back(error ? "failed " + error->localizedDescription() : "loaded " + std::to_string(handle.currentAdConfig().adId));
  }
  void loadNativeAdCompleted(AdHandle& /*handle*/, const std::shared_ptr<AdKitAd>& adObject, const NativeAdData& adData,
                             const std::optional<NSError>& error) override {
    // The failure word notes whether a kit object came along with the error.
    if (error) {
      calls.push_back(std::string("native failed") + (adObject ? " with object" : ""));
      return;
    }
    natives.push_back(adData);
    calls.push_back("native " + std::to_string(adData.records.size()));
  }
  void adViewDidClick(AdHandle& /*handle*/) override { calls.push_back("click"); }
  void adViewDidClose(AdHandle& /*handle*/) override { calls.push_back("close"); }

  bool takesList = false;
  std::vector<std::string> calls;
  std::vector<NativeAdData> natives;
};

// A backend record. appkey "key<id>" and placeid 1000+id let tests map kit settings back to the
// source id. count 0 is the default request size.
Value source(uint64_t id, bool native = false) {
  return Value{{"id", id}, {"appkey", "key" + std::to_string(id)}, {"placeid", std::to_string(1000 + id)},
               {"native", native}, {"count", 0}};
}

// The image address is on the loopback host, so building a creative never reaches an outside
// server. An empty landing means there is no page to open.
std::shared_ptr<const AdCreative> creative(const std::string& title, const std::string& landing = "") {
  AdCreative made;
  made.title = title;
  made.imageURL = "http://127.0.0.1:1/" + title + ".png";
  made.landingURL = landing;
  return std::make_shared<const AdCreative>(made);
}

class AdHandleTest : public ::testing::Test {
 protected:
  AdHandleTest() {
    // A fixed 320×568 root gives the frames and taps in the tests known sizes.
    root->view()->setFrame(CGRect::make(0, 0, 320, 568));
    // Every kit fails at once unless the test's answer says otherwise.
    AdKits::shared().setScript([this](AdKitAd& ad) {
      // Each load is kept, in order, before the answer runs. This way loadedIds lists every
      // attempt, even when the answer fails it at once.
      loads.push_back(ad.shared_from_this());
      if (answer) answer(ad);
    });
  }

  std::shared_ptr<AdHandle> handle(const std::string& type, bool autoNext) {
    auto made = AdHandle::initWithConfig(type, 1);
    made->setDelegate(delegate);
    made->setRootViewController(root);
    // autoNext decides whether a failure moves to the next source by itself or waits for loadAd.
    made->setAutoNext(autoNext);
    return made;
  }

  // The list arrives from the backend and the handle acts on it.
  void deliver(AdHandle& handle, const Value& list) {
    sandbox.server().setEnvelope("/adv_config_v3.php", list);
    handle.loadAdConfig();
    // Waits only until the handle holds a list. Loads the handle starts on it may already have
    // run, and tests read them from loads and delegate->calls.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return handle.adConfigArr().has_value(); }, kHangGuard));
  }

  std::vector<uint64_t> loadedIds() const {
    std::vector<uint64_t> ids;
    for (const auto& ad : loads) {
      const Value& place = ad->setting("placeid");
      // placeid may arrive as a string or a number. Both go through integerValue and lose the 1000
      // offset, so placeid 1021 gives source 21.
      ids.push_back(static_cast<uint64_t>(integerValue(place.is_string() ? place : Value(place.dump())) - 1000));
    }
    return ids;
  }

  AppSandbox sandbox;
  std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  // By default every kit reports no fill at once. Tests set it to nullptr to leave loads pending,
  // or to a fill to succeed.
  std::function<void(AdKitAd&)> answer = [](AdKitAd& ad) { ad.noFill(); };
  std::vector<std::shared_ptr<AdKitAd>> loads;
};

TEST(AdSourceTableTest, EveryIdRangeCallsItsLoaderAndOtherIdsNone) {
  struct Case {
    std::vector<uint64_t> ids;
    std::optional<AdLoader> loader;
  };
  const std::vector<Case> cases{
      {{5}, AdLoader::GoogleBanner},
      {{12}, AdLoader::InMobiBanner},
      {{21}, AdLoader::GDTBanner},
      {{50}, AdLoader::BaiduBanner},
      {{17, 29, 36, 41}, AdLoader::GoogleInterstitial},
      {{11, 30, 39, 44}, AdLoader::InMobiInterstitial},
      {{22, 25, 38, 43}, AdLoader::GDTChaping},
      {{51, 52, 53, 54}, AdLoader::BaiduInterstitial},
      {{32, 33, 34, 35, 46, 47, 48, 49}, AdLoader::GDTNative},
      {{55, 56, 57, 58, 65, 66, 67, 68}, AdLoader::BaiduNative},
      {{60, 61, 62, 63, 64}, AdLoader::InMobiNative},
      {{0, 4, 6, 26, 28, 31, 37, 45, 59, 69, 70, 1ULL << 40}, std::nullopt},
  };
  for (const auto& [ids, loader] : cases) {
    // Ids outside every range, including 2^40, must map to no loader.
    for (const uint64_t id : ids) EXPECT_EQ(AdSourceTable::loaderFor(id), loader) << id;
  }
}

TEST_F(AdHandleTest, UnknownIdsAreSkippedInOneCallAndOnlyUnknownIdsCallBackNothing) {
  answer = nullptr;
  auto banner = handle("banner", true);
  // 26, 59 and 7 have no loader and are passed over in the same call. 21 is loaded and left
  // pending because answer is null, so the index stops at 3 and 5 is never tried.
  deliver(*banner, Value::array({source(26), source(59), source(7), source(21), source(5)}));
  EXPECT_EQ(loadedIds(), std::vector<uint64_t>{21});
  EXPECT_EQ(banner->currentAdIndex(), 3u);

  loads.clear();
  auto only = handle("banner", true);
  // A list of only unknown ids loads nothing and tells the delegate nothing, not even a failure.
  deliver(*only, Value::array({source(26), source(28), source(69)}));
  EXPECT_TRUE(loads.empty());
  EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(AdHandleTest, AnEmptyMissingOrNonArrayListLeavesThePlacementSilent) {
  for (const Value& data : {Value::array(), Value(nullptr), Value::object({{"id", 5}}), Value("5")}) {
    auto banner = handle("banner", true);
    // Source 26 has no loader, so this first list starts no kit and leaves loads empty for the
    // check below.
    deliver(*banner, Value::array({source(26)}));
    sandbox.server().setEnvelope("/adv_config_v3.php", data);
    banner->loadAdConfig();
    // The list in hand is replaced by none.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !banner->adConfigArr() || banner->adConfigArr()->empty(); },
                                         kHangGuard));
    // Runs all queued work, so a load started late on the replaced list would still show up.
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(loads.empty()) << data.dump();
    EXPECT_TRUE(delegate->calls.empty()) << data.dump();
  }
}

TEST_F(AdHandleTest, AScreenThatTakesTheListLoadsItselfAndTheRequestNamesThePlacement) {
  delegate->takesList = true;
  // With the Pad idiom, the request is expected to carry devicetype 1 and the banner to be 90
  // points high.
  UIDevice::currentDevice().setUserInterfaceIdiom(UIUserInterfaceIdiom::Pad);
  auto banner = handle("native_typelist", false);
  deliver(*banner, Value::array({source(5)}));
  // With takesList, the delegate hears only "config", and no kit starts until loadAd is called.
  EXPECT_EQ(delegate->calls, std::vector<std::string>{"config"});
  EXPECT_TRUE(loads.empty());
  const auto request = sandbox.server().requestsFor("/adv_config_v3.php").front();
  EXPECT_EQ(request.queryValue("t"), "native_typelist");
  EXPECT_EQ(request.queryValue("p"), "1");
  EXPECT_EQ(request.queryValue("devicetype"), "1");
  banner->loadAd();
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0]->view()->frame().height(), 90);
}

TEST_F(AdHandleTest, AFailingBannerGoesOnBeforeTheFailureReturnsAndAFailingNativeOnTheNextTurn) {
  auto banner = handle("banner", true);
  deliver(*banner, Value::array({source(21), source(5)}));
  EXPECT_EQ(loadedIds(), (std::vector<uint64_t>{21, 5}));
  // Both banners fail inside deliver, each with its own callback naming its source id.
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"failed load ad error! source id: 21",
                                                       "failed load ad error! source id: 5"}));

  loads.clear();
  delegate->calls.clear();
  auto native = handle("native_typelist", true);
  deliver(*native, Value::array({source(32, true), source(55, true)}));
  EXPECT_EQ(loadedIds(), std::vector<uint64_t>{32});
  // The native failure is reported at once, but source 55 waits for the next run-loop turn.
  EXPECT_EQ(delegate->calls, std::vector<std::string>{"native failed"});
  RunLoop::main().runOnce();
  EXPECT_EQ(loadedIds(), (std::vector<uint64_t>{32, 55}));
}

TEST_F(AdHandleTest, WithoutAutoNextAFailureWaitsForTheScreen) {
  auto banner = handle("banner", false);
  deliver(*banner, Value::array({source(21), source(5)}));
  // Even after all queued work has run, without autoNext the second source is not tried. Only
  // loadAd moves on to 5.
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(loadedIds(), std::vector<uint64_t>{21});
  banner->loadAd();
  EXPECT_EQ(loadedIds(), (std::vector<uint64_t>{21, 5}));
}

TEST_F(AdHandleTest, QueuedLoadsDoNothingAndNoCallbackComesAfterCancelAll) {
  auto native = handle("native_typelist", true);
  deliver(*native, Value::array({source(32, true), source(55, true)}));
  native->cancelAll();
  RunLoop::main().runUntilIdle();
  // cancelAll before that turn means 55 is never loaded.
  EXPECT_EQ(loadedIds(), std::vector<uint64_t>{32});

  answer = nullptr;
  loads.clear();
  delegate->calls.clear();
  auto banner = handle("banner", true);
  deliver(*banner, Value::array({source(21), source(5)}));
  const auto pending = loads.front();
  banner->cancelAll();
  // A fill and a no-fill arriving after cancelAll are both dropped without a callback.
  pending->fill({creative("late")});
  pending->noFill();
  EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(AdHandleTest, ABannerClickReportsClosesAndLoadsTheNextSourceLater) {
  answer = [](AdKitAd& ad) { ad.fill({creative("one")}); };
  auto banner = handle("banner", true);
  deliver(*banner, Value::array({source(21), source(5)}));
  ASSERT_EQ(delegate->calls, std::vector<std::string>{"loaded 21"});
  const auto container = banner->adView();
  ASSERT_TRUE(container);
  loads[0]->callBack(AdKitCallback::WillClose);  // the GDT banner's own close counts as a click
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"loaded 21", "click", "close"}));
  // The click clears the shown ad view at once.
  EXPECT_FALSE(banner->currentAdView());
  RunLoop::main().advance(0.2);
  EXPECT_EQ(loads.size(), 1u);
  RunLoop::main().advance(0.2);
  // The next source has not loaded 0.2 s after the click, but has by 0.4 s.
  EXPECT_EQ(loadedIds(), (std::vector<uint64_t>{21, 5}));
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !sandbox.server().requestsFor("/ad_clicked_kelpowin.php").empty(); },
                                       kHangGuard));
  const auto report = sandbox.server().requestsFor("/ad_clicked_kelpowin.php").front();
  // The click report names the source as i=21 in its body.
  EXPECT_NE(report.body.find("i=21"), std::string::npos);
}

TEST_F(AdHandleTest, PlayerPlacementsReportOnlyTheClickAndRaiseTheClickFlag) {
  for (const char* type : {"vod", "chaping", "vod_switch", "vod_end"}) {
    delegate->calls.clear();
    answer = [](AdKitAd& ad) { ad.fill({creative("box")}); };
    auto box = handle(type, true);
    deliver(*box, Value::array({source(17), source(22)}));
    // interstitialFinish is expected to be true once the box has loaded.
    EXPECT_TRUE(box->interstitialFinish());
    box->reportClick();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"loaded 17", "click"})) << type;
    // vod_end is expected to leave the click flag down, while vod, chaping and vod_switch raise
    // it.
    EXPECT_EQ(box->interstitialClick(), std::string(type) != "vod_end") << type;
    RunLoop::main().advance(1);
    // No further load follows within a second, since these placements only report the click.
    EXPECT_EQ(loads.size(), 1u) << type;
    loads.clear();
  }
}

TEST_F(AdHandleTest, TheClickReportsReplyDoesNotReplaceTheList) {
  answer = [](AdKitAd& ad) { ad.fill({creative("one")}); };
  // The click endpoint answers with a list of its own. The handle must keep its two sources and
  // stay on index 1.
  sandbox.server().setEnvelope("/ad_clicked_kelpowin.php", Value::array({source(50)}));
  auto banner = handle("banner", false);
  deliver(*banner, Value::array({source(21), source(5)}));
  banner->reportClick();
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !sandbox.server().requestsFor("/ad_clicked_kelpowin.php").empty(); },
                                       kHangGuard));
  // Gives the reply 100 ms to arrive and be handled before the list is checked.
  RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(100));
  ASSERT_TRUE(banner->adConfigArr());
  EXPECT_EQ(banner->adConfigArr()->size(), 2u);
  EXPECT_EQ(banner->currentAdIndex(), 1u);
}

TEST_F(AdHandleTest, SourceSixtyFourIsDrawnAsABannerAndReportsThroughLoadAdCompleted) {
  answer = [](AdKitAd& ad) { ad.fill({creative("inmobi")}); };
  auto banner = handle("banner", true);
  deliver(*banner, Value::array({source(64, true)}));
  EXPECT_EQ(delegate->calls, std::vector<std::string>{"loaded 64"});
  ASSERT_TRUE(banner->nativeBanner());
  // Native source 64 on a banner placement is drawn by a nativeBanner view placed inside the
  // current ad view, with the creative's image under screenshots.url.
  EXPECT_EQ(banner->nativeBanner()->superview(), banner->currentAdView());
  EXPECT_EQ(banner->nativeBanner()->nativeAdData()["screenshots"]["url"], "http://127.0.0.1:1/inmobi.png");

  banner->nativeBanner()->nativeBannerDidClick();  // no landing address: still a click
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"loaded 64", "click", "close"}));
  // After the click, the last thing the kit records is a detach.
  EXPECT_EQ(loads[0]->operations().back(), "detach");
}

TEST_F(AdHandleTest, NativeSuccessesHandOverTheNetworksAds) {
  answer = [](AdKitAd& ad) { ad.fill({creative("a"), creative("b")}); };
  auto gdt = handle("native_index_focus", false);
  Value two = source(33, true);
  // A count of 2 makes the GDT native ask for two, and both creatives come back as records.
  two["count"] = 2;
  deliver(*gdt, Value::array({two}));
  auto inMobi = handle("native_detail", false);
  deliver(*inMobi, Value::array({source(60, true)}));
  ASSERT_EQ(delegate->natives.size(), 2u);
  EXPECT_EQ(delegate->natives[0].records.size(), 2u);
  // For the InMobi native, the first creative's title is expected in content.
  EXPECT_EQ(delegate->natives[1].content["title"], "a");
}

TEST_F(AdHandleTest, LoadersGiveTheKitsTheirSettings) {
  answer = nullptr;
  auto native = handle("native_typelist", false);
  Value gdt = source(32, true);
  Value counted = source(33, true);
  counted["count"] = 3;
  deliver(*native, Value::array({gdt, counted, source(12), source(61, true)}));
  EXPECT_EQ(loads[0]->setting("count"), 1);  // 0 asks for one
  loads[0]->noFill();
  native->loadAd();
  EXPECT_EQ(loads[1]->setting("count"), 3);
  loads[1]->noFill();
  native->loadAd();
  loads[2]->noFill();
  native->loadAd();
  // The InMobi kit is started with the appkey of each InMobi record it loads, in order: banner 12,
  // then native 61.
  EXPECT_EQ(AdKits::shared().inMobiStarts(), (std::vector<std::string>{"key12", "key61"}));
  // placeid reaches the kit as the number 1061, not as text.
  EXPECT_EQ(loads[3]->setting("placeid"), 1061);
}

TEST_F(AdHandleTest, EveryBaiduKindIsToldItsPublisherIdFromTheRecordsAppkey) {
  answer = nullptr;
  for (const uint64_t id : {50, 51, 55}) {
    auto placement = handle("banner", false);
    // Banner 50, interstitial 51 and native 55 each get publisherId from their own appkey.
    deliver(*placement, Value::array({source(id, id == 55)}));
    ASSERT_FALSE(loads.empty()) << id;
    EXPECT_EQ(loads.back()->setting("publisherId"), "key" + std::to_string(id)) << id;
  }
}

TEST_F(AdHandleTest, AFailedGDTNativeLogsTheKitsErrorDescription) {
  answer = [](AdKitAd& ad) { ad.noFill("the ad server said no (code 5004)"); };
  const LogCapture log;
  auto native = handle("native_typelist", false);
  deliver(*native, Value::array({source(32, true)}));
  // The kit's error text must reach the log unchanged.
  EXPECT_TRUE(log.contains("the ad server said no (code 5004)"));
}

TEST_F(AdHandleTest, BaiduClicksTurnTheDeviceBeforeTheReport) {
  answer = [](AdKitAd& ad) { ad.fill({creative("baidu")}); };
  struct Case {
    uint64_t id;
    long orientation;
  };
  for (const auto& [id, orientation] : {Case{50, 1}, Case{51, 4}}) {
    UIDevice::currentDevice().reset();
    auto placement = handle("chaping", false);
    deliver(*placement, Value::array({source(id)}));
    delegate->calls.clear();
    loads.back()->callBack(AdKitCallback::DidClick);
    // A Baidu click forces exactly one orientation: 1 for source 50 and 4 for source 51.
    EXPECT_EQ(UIDevice::currentDevice().forcedOrientations(), std::vector<long>{orientation}) << id;
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"click"}) << id;
  }
}

TEST_F(AdHandleTest, ATapOnAKitsBannerTurnsTheDeviceReportsTheClickAndOpensTheLandingPage) {
  answer = [](AdKitAd& ad) { ad.fill({creative("baidu", "http://127.0.0.1:1/landing")}); };
  auto banner = handle("banner", true);
  deliver(*banner, Value::array({source(50), source(5)}));
  ASSERT_EQ(delegate->calls, std::vector<std::string>{"loaded 50"});
  const auto container = banner->adView();
  container->setFrame(CGRect::make(0, 0, 320, 50));
  // A real tap through the view tree onto the kit's view, rather than a direct callback.
  ASSERT_TRUE(ViewDriver(container).tap(*loads[0]->view()));
  EXPECT_EQ(UIDevice::currentDevice().forcedOrientations(), std::vector<long>{1});
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"loaded 50", "click", "close"}));
  // The creative's landing address is opened by the app.
  EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), std::vector<std::string>{"http://127.0.0.1:1/landing"});
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !sandbox.server().requestsFor("/ad_clicked_kelpowin.php").empty(); },
                                       kHangGuard));
}

TEST_F(AdHandleTest, AnInMobiBannerTapThatClicksAndLeavesReportsOneClick) {
  answer = [](AdKitAd& ad) { ad.fill({creative("inmobi", "http://127.0.0.1:1/landing")}); };
  auto banner = handle("banner", false);
  // For an InMobi banner, both DidClick and WillLeaveApplication map to Click, yet the delegate
  // must see one click. Without autoNext, the handle is left on index 1.
  deliver(*banner, Value::array({source(12), source(5), source(21)}));
  const auto container = banner->adView();
  container->setFrame(CGRect::make(0, 0, 320, 50));
  ASSERT_TRUE(ViewDriver(container).tap(*loads[0]->view()));
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"loaded 12", "click", "close"}));
  EXPECT_EQ(banner->currentAdIndex(), 1u);
}

TEST_F(AdHandleTest, ATapOnAPresentedKitInterstitialRaisesThePlayersClickFlag) {
  answer = [](AdKitAd& ad) { ad.fill({creative("box", "http://127.0.0.1:1/landing")}); };
  auto box = handle("vod", false);
  deliver(*box, Value::array({source(17)}));
  box->presentInterstitial();
  delegate->calls.clear();
  // The middle of the 320×568 root, where the presented box sits.
  ASSERT_TRUE(ViewDriver(root->view()).tapAt(CGPoint{160, 300}));
  EXPECT_EQ(delegate->calls, std::vector<std::string>{"click"});
  EXPECT_TRUE(box->interstitialClick());
  EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), std::vector<std::string>{"http://127.0.0.1:1/landing"});
}

TEST_F(AdHandleTest, AGoogleInterstitialClosesTwiceAndPresentsOnlyWhenReady) {
  answer = nullptr;
  auto box = handle("chaping", true);
  deliver(*box, Value::array({source(17)}));
  box->presentInterstitial();
  // Presenting before the kit is filled does nothing beyond the initial load.
  EXPECT_EQ(loads[0]->operations(), std::vector<std::string>{"load"});
  loads[0]->fill({creative("box")});
  box->presentInterstitial();
  EXPECT_EQ(loads[0]->operations().back(), "present");
  delegate->calls.clear();
  // The close button is taken as the last subview of the last view added to the root.
  const auto close = std::dynamic_pointer_cast<UIButton>(root->view()->subviews().back()->subviews().back());
  ASSERT_TRUE(close);
  close->sendActionsForControlEvents(UIControlEventTouchUpInside);
  // Both WillDismissScreen and DidDismissScreen map to Close for Google, so one tap yields two
  // closes.
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"close", "close"}));
  EXPECT_FALSE(box->interstitialFinish());
}

TEST_F(AdHandleTest, TheCloseButtonSitsLeftForLowDrawsAndRightForHighOnes) {
  for (int draw = 1; draw <= 10; ++draw) {
    // Draws 1 to 5 pin the 20-point button to the left edge, and draws 6 to 10 to the right.
    EXPECT_EQ(AdHandle::closeButtonFormat(draw), draw < 6 ? "H:|-[btn_close(==20)]" : "H:[btn_close(==20)]-|");
  }
}

}  // namespace

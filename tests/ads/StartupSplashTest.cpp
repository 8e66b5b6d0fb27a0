/*
 * Tests the startup splash paths. StartupSplash::kindOf picks a kind from the entry's "id", and
 * start shows that kind over the window. Kit kinds load through AdKits, whose script here fills
 * each load at once with one creative and keeps the ad in loads. Each shown splash is reported to
 * the backend's click endpoint with the id as received, and the alert kind builds an alert from
 * the entry's "data". The file also covers the launch image key and file lookup, and
 * InMobiSplashViewController, which reads an ad stored in SplashCacheKit, counts down and tells
 * its delegate how it loaded and ended.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ads/InMobiSplashViewController.h"
#include "ads/StartupSplash.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Base64.h"
#include "platform/kits/AdKitAd.h"
#include "platform/kits/AdKits.h"
#include "platform/kits/SplashCacheKit.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewDriver.h"
#include "support/AppSandbox.h"
#include "support/HangGuard.h"

namespace {

class StartupSplashTest : public ::testing::Test {
 protected:
  StartupSplashTest() {
    window->setRootViewController(std::make_shared<UIViewController>());
    // Filling the ad inside the load means start finds a creative at once. Keeping the ad in loads
    // lets a test fire its callbacks or find its view later.
    AdKits::shared().setScript([this](AdKitAd& ad) {
      loads.push_back(ad.shared_from_this());
      ad.fill({std::make_shared<const AdCreative>(AdCreative{"splash", "", "http://127.0.0.1:1/s.png", "", "", {}, 0})});
    });
  }

  std::vector<std::string> reportedIds() {
    std::vector<std::string> ids;
    for (const auto& request : sandbox.server().requestsFor("/ad_clicked_kelpowin.php")) {
      // Reads the "i" form value: from just after "i=" up to the next '&', or to the end when
      // there is none, because substr clamps the length. For example, "i=59&x=1" gives at = 0, '&'
      // at 4, and a length of 4 - 0 - 2 = 2, so the result is "59".
      const auto at = request.body.find("i=");
      ids.push_back(request.body.substr(at + 2, request.body.find('&', at) - at - 2));
    }
    return ids;
  }

  bool reports(size_t count) {
    // Reports arrive asynchronously, so the main loop runs until count of them are recorded or
    // kHangGuard runs out. A false result means they never came.
    return RunLoop::main().runUntil([&] { return sandbox.server().requestsFor("/ad_clicked_kelpowin.php").size() >= count; },
                                    kHangGuard);
  }

  AppSandbox sandbox;
  std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRect::make(0, 0, 320, 568));
  std::vector<std::shared_ptr<AdKitAd>> loads;
};

TEST_F(StartupSplashTest, TheFirstEntryAloneDecides) {
  struct Case {
    Value entry;
    StartupSplash::Kind kind;
  };
  // An id may be a number or a numeric string such as "59". Ids not listed here, and an entry
  // without an id, give None.
  const std::vector<Case> cases{
      {Value{{"id", 26}}, StartupSplash::Kind::GDT},    {Value{{"id", 28}}, StartupSplash::Kind::Alert},
      {Value{{"id", "59"}}, StartupSplash::Kind::Baidu}, {Value{{"id", 69}}, StartupSplash::Kind::InMobi},
      {Value{{"id", 5}}, StartupSplash::Kind::None},    {Value::object(), StartupSplash::Kind::None},
  };
  for (const auto& [entry, kind] : cases) EXPECT_EQ(StartupSplash::kindOf(entry), kind) << entry.dump();
}

TEST_F(StartupSplashTest, AKitSplashReportsWhenShownWithTheIdAsReceived) {
  // The id goes in as the string "59", and the report must carry exactly that text.
  const auto baidu = StartupSplash::start(Value{{"id", "59"}, {"appkey", "pub"}, {"placeid", "tag"}}, window, UIColor::clearColor());
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0]->network(), AdNetwork::Baidu);
  // The entry's "appkey" reaches the loaded ad as its "publisherId" setting.
  EXPECT_EQ(loads[0]->setting("publisherId"), "pub");
  ASSERT_TRUE(reports(1));
  EXPECT_EQ(reportedIds(), std::vector<std::string>{"59"});
  EXPECT_EQ(baidu->splashContainer()->superview(), window);
  // The kit's WillClose callback takes the splash container off the window.
  loads[0]->callBack(AdKitCallback::WillClose);
  EXPECT_FALSE(baidu->splashContainer()->superview());

  // A numeric id 26 is reported as "26", after the earlier "59".
  const auto gdt = StartupSplash::start(Value{{"id", 26}}, window, UIColor::clearColor());
  ASSERT_TRUE(reports(2));
  EXPECT_EQ(reportedIds(), (std::vector<std::string>{"59", "26"}));
}

TEST_F(StartupSplashTest, ATapOnABaiduSplashOpensItsLandingPageAndEndsTheSplash) {
  // Replaces the fixture's script with one whose creative has a landing URL, so the tap has a page
  // to open.
  AdKits::shared().setScript([this](AdKitAd& ad) {
    loads.push_back(ad.shared_from_this());
    ad.fill({std::make_shared<const AdCreative>(
        AdCreative{"splash", "", "http://127.0.0.1:1/s.png", "", "http://127.0.0.1:1/landing", {}, 0})});
  });
  const auto baidu = StartupSplash::start(Value{{"id", "59"}}, window, UIColor::clearColor());
  ASSERT_EQ(loads.size(), 1u);
  // The tap lands on the loaded ad's own view inside the window. It must both end the splash and
  // open the landing URL through the application.
  ASSERT_TRUE(ViewDriver(window).tap(*loads[0]->view()));
  EXPECT_FALSE(baidu->splashContainer()->superview());
  EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), std::vector<std::string>{"http://127.0.0.1:1/landing"});
}

TEST_F(StartupSplashTest, TheAlertSplashReportsAndOpensOnlyOnConfirm) {
  // The alert's title, both button titles and the url come from "data". answer picks a button by
  // its title.
  const Value entry{{"id", 28}, {"data", {{"title", "新版"}, {"cancelbtn", "不了"}, {"okbtn", "去看看"}, {"url", "http://127.0.0.1:1/p"}}}};
  const auto first = StartupSplash::start(entry, window, UIColor::clearColor());
  // Answering with the cancelbtn title reports nothing and opens nothing. Only the second start,
  // answered with the okbtn title, produces the single report and the opened url.
  ASSERT_TRUE(AlertStack::shared().answer("不了"));
  const auto second = StartupSplash::start(entry, window, UIColor::clearColor());
  ASSERT_TRUE(AlertStack::shared().answer("去看看"));
  ASSERT_TRUE(reports(1));
  EXPECT_EQ(reportedIds(), std::vector<std::string>{"28"});
  EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), std::vector<std::string>{"http://127.0.0.1:1/p"});

  // Without "data", start shows no alert at all.
  StartupSplash::start(Value{{"id", 28}}, window, UIColor::clearColor());
  EXPECT_FALSE(AlertStack::shared().top()) << "no data, no alert";
}

TEST(LaunchImageTest, TheKeyNamesTheScreenScaleSystemAndOrientation) {
  struct Case {
    CGSize screen;
    double scale;
    const char* version;
    UIDeviceOrientation orientation;
    const char* key;
    std::optional<std::string> file;
  };
  // The key is height, width, scale, major system version and an orientation letter. "7.0.3" gives
  // 7, landscape gives "l", and upside-down portrait still gives "p". launchImageName returns
  // nullopt when no file matches a key, as for the iPad in portrait on 9.0.
  const std::vector<Case> cases{
      {{375, 667}, 2, "9.1", UIDeviceOrientation::Portrait, "667,375,2,9,p", "LaunchImage-800-667h@2x.png"},
      {{320, 568}, 2, "7.0.3", UIDeviceOrientation::Portrait, "568,320,2,7,p", "LaunchImage-700-568h@2x.png"},
      {{768, 1024}, 1, "8.4", UIDeviceOrientation::LandscapeRight, "1024,768,1,8,l", "LaunchImage-Portrait~ipad.png"},
      {{768, 1024}, 1, "9.0", UIDeviceOrientation::Portrait, "1024,768,1,9,p", std::nullopt},
      {{414, 736}, 3, "8", UIDeviceOrientation::PortraitUpsideDown, "736,414,3,8,p", "LaunchImage-800-Portrait-736h@3x.png"},
  };
  for (const auto& c : cases) {
    const std::string key = StartupSplash::launchImageKey(c.screen, c.scale, c.version, c.orientation);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(StartupSplash::launchImageName(key), c.file) << key;
  }
}

// The backend-served splash over a kit whose store the test fills.
class InMobiSplashTest : public ::testing::Test {
 protected:
  // The remaining seconds are reset through a static call, so each test starts the countdown from
  // its full length.
  InMobiSplashTest() { InMobiSplashViewController::resetRemainingSeconds(); }

  class Listener : public InMobiSplashViewControllerDelegate {
   public:
    void splashAdDidLoad(InMobiSplashViewController& /*controller*/, bool loaded) override {
      calls.push_back(loaded ? "load YES" : "load NO");
    }
    void splashAdDidDismiss(InMobiSplashViewController& /*controller*/, bool clicked) override {
      calls.push_back(clicked ? "dismiss YES" : "dismiss NO");
    }
    std::vector<std::string> calls;
  };

  // Builds the ad as the kit stores it: "pubContent" is Base64 of JSON with the screenshot and
  // landing URL, and "eventTracking" lists tracker URLs under "18" and "8". The tests expect the
  // "18" urls to be pinged when the ad is shown and the "8" urls on a click. The screenshot bytes
  // are stored under the screenshot URL, so the image is found in the store.
  static SplashKitAd storedAd() {
    const Value content{{"screenshots", {{"url", "http://127.0.0.1:1/s.png"}}}, {"landingURL", "http://127.0.0.1:1/land"}};
    const Value ad{{"pubContent", Base64::encode(content.dump())},
                   {"eventTracking", {{"18", {{"urls", {"http://127.0.0.1:1/render"}}}}, {"8", {{"urls", {"http://127.0.0.1:1/click"}}}}}}};
    SplashKitAd stored;
    stored.json = ad.dump();
    stored.images["http://127.0.0.1:1/s.png"] = std::string(reinterpret_cast<const char*>(kPixel), sizeof(kPixel));
    return stored;
  }

  std::shared_ptr<InMobiSplashViewController> shown() {
    auto controller = InMobiSplashViewController::create();
    controller->setDelegate(listener);
    // Runs queued work so the stored ad is read before view() builds the screen.
    RunLoop::main().runUntilIdle();
    controller->view();
    return controller;
  }

  // A 1x1 PNG.
  static constexpr unsigned char kPixel[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
      0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49,
      0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99, 0x3D,
      0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

  AppSandbox sandbox;
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(InMobiSplashTest, TheCountdownRunsFiveToZeroAndEndsWithNoAtTheFifthTick) {
  SplashCacheKit::shared().store(storedAd());
  const auto controller = shown();
  EXPECT_EQ(listener->calls, std::vector<std::string>{"load YES"});
  // The skip title starts at 5 and drops by one on each 1 s advance, with no delegate call before
  // zero.
  EXPECT_EQ(controller->btn_skip()->titleForState(UIControlStateNormal), "跳过 5");
  for (long left = 4; left >= 1; --left) {
    RunLoop::main().advance(1);
    EXPECT_EQ(controller->btn_skip()->titleForState(UIControlStateNormal), "跳过 " + std::to_string(left));
  }
  EXPECT_EQ(listener->calls.size(), 1u);
  // The fifth tick shows 0 and ends the splash with dismiss NO. By then only the render tracker
  // has been pinged.
  RunLoop::main().advance(1);
  EXPECT_EQ(controller->btn_skip()->titleForState(UIControlStateNormal), "跳过 0");
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"load YES", "dismiss NO"}));
  EXPECT_EQ(SplashCacheKit::shared().pingedTrackers(), std::vector<std::string>{"http://127.0.0.1:1/render"});
}

TEST_F(InMobiSplashTest, ATapPingsTheClickTrackersOnceOpensTheLandingAndEndsWithYes) {
  SplashCacheKit::shared().store(storedAd());
  const auto controller = shown();
  // Calls the click handler directly instead of tapping the view.
  controller->OnSplashAdClicked();
  EXPECT_EQ(SplashCacheKit::shared().pingedTrackers(),
            (std::vector<std::string>{"http://127.0.0.1:1/render", "http://127.0.0.1:1/click"}));
  EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), std::vector<std::string>{"http://127.0.0.1:1/land"});
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"load YES", "dismiss YES"}));
  // Six more seconds bring no further dismiss, so a click stops the countdown.
  RunLoop::main().advance(6);
  EXPECT_EQ(listener->calls.size(), 2u) << "the countdown stopped";
}

TEST_F(InMobiSplashTest, NoStoredAdEndsAtOnceAfterTheKitsWait) {
  auto controller = InMobiSplashViewController::create();
  controller->setDelegate(listener);
  // 1.6 s lets the kit's wait end. With nothing stored, the delegate hears only dismiss NO and no
  // load call.
  RunLoop::main().advance(1.6);
  EXPECT_EQ(listener->calls, std::vector<std::string>{"dismiss NO"});
}

TEST_F(InMobiSplashTest, ContentThatDoesNotParseGivesNoRecord) {
  // decode gives nothing when pubContent is not Base64 of JSON. For the stored ad, it yields the
  // landing URL and the "8" urls as click_trackers.
  EXPECT_FALSE(InMobiSplashViewController::decode(Value{{"pubContent", "not base64 json"}}));
  const auto record = InMobiSplashViewController::decode(nlohmann::ordered_json::parse(storedAd().json));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->landingURL, "http://127.0.0.1:1/land");
  EXPECT_EQ(record->click_trackers, Value::array({"http://127.0.0.1:1/click"}));
}

}  // namespace

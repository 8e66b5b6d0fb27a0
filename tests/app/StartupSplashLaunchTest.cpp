/*
 * Launches the app with different "adv" entry lists and checks that only the first entry decides
 * whether a kit splash appears. The fixture's constructor scripts every kit to fill. restart()
 * forgets that script, so the second launch must call fillEveryAd again before launchWith.
 */
#include <chrono>
#include <string>

#include "app/AppLaunchFixture.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/kits/AdKitAd.h"
#include "platform/kits/AdKits.h"
#include "support/HangGuard.h"

namespace {

class StartupSplashLaunchTest : public AppLaunchFixture {
 protected:
  StartupSplashLaunchTest() { fillEveryAd(); }

  // Every kit shows its ad (again after a restart, which forgets the script).
  static void fillEveryAd() {
    AdKits::shared().setScript([](AdKitAd& ad) {
      ad.fill({std::make_shared<const AdCreative>(AdCreative{"splash", "", "http://127.0.0.1:1/s.png", "", "", {}, 0})});
    });
  }
};

TEST_F(StartupSplashLaunchTest, OnlyTheFirstEntryDecidesAndAShownKitSplashReportsItself) {
  launchWith({{"adv", Value::array({{{"id", 5}}, {{"id", 26}}})}});
  EXPECT_TRUE(AdKits::shared().ads().empty()) << "a banner id first: no splash, even with 26 after it";

  restart();
  fillEveryAd();
  launchWith({{"adv", Value::array({{{"id", 26}, {"appkey", "k"}, {"placeid", "p"}}})}});
  const auto ads = AdKits::shared().ads();
  ASSERT_EQ(ads.size(), 1u);
  EXPECT_EQ(ads[0]->network(), AdNetwork::GDT);
  EXPECT_EQ(ads[0]->kind(), AdKind::Splash);
  EXPECT_EQ(ads[0]->view()->superview(), delegate->window());
  // Runs the main run loop, bounded by kHangGuard, until the shown splash has sent its click
  // report; that report's body must carry i=26, the entry's id.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !server.requestsFor("/ad_clicked_kelpowin.php").empty(); },
                                       kHangGuard));
  EXPECT_NE(server.requestsFor("/ad_clicked_kelpowin.php").front().body.find("i=26"), std::string::npos);
  // Moving the fake clock on by the kit's splash duration lets the splash take its own view off
  // the window.
  time.loop().advance(AdKitAd::kSplashSeconds);
  EXPECT_FALSE(ads[0]->view()->superview()) << "the kit's splash closed itself";
}

}  // namespace

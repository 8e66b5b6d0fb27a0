/*
 * Tests CustomInterstitial, a self-drawn ad box, in two parts. The first is the pure geometry of
 * the box and its close button. The second builds boxes on a 320×568 root, with a Listener
 * recording close and click callbacks. make sets things up in the order the tests rely on: root
 * and button side, then delegate, then network type, then prepare. After that, content can be
 * created and the box presented.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/CustomInterstitial.h"
#include "platform/kits/AdKitAd.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewController.h"
#include "support/AppSandbox.h"

namespace {

// Keeps the box's delegate callbacks as words, in order.
class Listener : public CustomInterstitialDelegate {
 public:
  void customInterstitialDidClose(CustomInterstitial& /*interstitial*/) override { calls.push_back("close"); }
  void customInterstitialDidClick(CustomInterstitial& /*interstitial*/) override { calls.push_back("click"); }
  std::vector<std::string> calls;
};

TEST(CustomInterstitialGeometryTest, TheBoxIsCentredAtTheRatioOfItsWidthInEitherOrientation) {
  const CGRect portrait = CustomInterstitial::boxFrame(CGRect::make(0, 0, 320, 568), true);
  EXPECT_NEAR(portrait.origin.x, 15, 1e-4);
  // Portrait 320×568: width 320−2×15=290, height 290×0.56=162.4, and y=(568−162.4)/2=202.8.
  EXPECT_NEAR(portrait.origin.y, 202.8, 1e-4);
  EXPECT_NEAR(portrait.width(), 290, 1e-4);
  EXPECT_NEAR(portrait.height(), 162.4, 1e-4);
  const CGRect landscape = CustomInterstitial::boxFrame(CGRect::make(0, 0, 568, 320), false);
  // The width stays 290 in landscape, so x=(568−290)/2=139 and y=(320−162.4)/2=78.8.
  EXPECT_NEAR(landscape.origin.x, 139, 1e-4);
  EXPECT_NEAR(landscape.origin.y, 78.8, 1e-4);
  EXPECT_NEAR(landscape.width(), 290, 1e-4);
  EXPECT_NEAR(landscape.height(), 162.4, 1e-4);
}

TEST(CustomInterstitialGeometryTest, TheCloseButtonSitsInsideTheTopLeftForLowDrawsAndTopRightForHighOnes) {
  const CGRect box = CGRect::make(15, 202.8, 290, 162.4);
  for (int draw = 1; draw <= 10; ++draw) {
    const CGRect button = CustomInterstitial::closeButtonFrame(box, 20, draw);
    // A 20-point button inset 5 inside the box. On the left, x=15+5=20. On the right,
    // x=15+290−5−20=280. In both cases, y=202.8+5=207.8.
    EXPECT_NEAR(button.origin.x, draw < 6 ? 20 : 280, 1e-4) << draw;
    EXPECT_NEAR(button.origin.y, 207.8, 1e-4) << draw;
  }
}

class CustomInterstitialTest : public ::testing::Test {
 protected:
  CustomInterstitialTest() { root->view()->setFrame(CGRect::make(0, 0, 320, 568)); }

  std::shared_ptr<CustomInterstitial> make(float side, int64_t type) {
    auto box = CustomInterstitial::initWithRootViewController(root, side);
    box->setDelegate(listener);
    box->setNativeAdType(type);
    box->prepare();
    return box;
  }

  AppSandbox sandbox;
  std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(CustomInterstitialTest, ASizeOfZeroGivesATwentyPointButtonAndAGivenSizeStays) {
  // A side of 0 falls back to 20 points, while 30 is kept as given.
  EXPECT_EQ(make(0, CustomInterstitial::kGDT)->btn_close()->frame().width(), 20);
  EXPECT_EQ(make(30, CustomInterstitial::kGDT)->btn_close()->frame().width(), 30);
}

TEST_F(CustomInterstitialTest, ABaiduAdOfAnotherMaterialLeavesAnEmptyBoxThatStillOpensAndCloses) {
  auto box = make(0, CustomInterstitial::kBaidu);
  AdCreative video;
  video.imageURL = "http://127.0.0.1:1/v.png";
  video.materialType = 1;
  box->setNative(AdKitAd::make(AdNetwork::Baidu, AdKind::Native));
  box->createAdContent(std::make_shared<const AdCreative>(video));
  box->presentAdView();
  // The creative's material type is one this box does not draw, so the content view stays empty,
  // yet the box is still shown on the root.
  EXPECT_TRUE(box->view_ad_content()->subviews().empty());
  EXPECT_EQ(box->superview(), root->view());
  box->btn_close()->sendActionsForControlEvents(UIControlEventTouchUpInside);
  // The close button removes the box and tells the listener once.
  EXPECT_FALSE(box->superview());
  EXPECT_EQ(listener->calls, std::vector<std::string>{"close"});
}

TEST_F(CustomInterstitialTest, AnInMobiTapReportsTheClickButOpensNothingItself) {
  auto box = make(0, CustomInterstitial::kInMobi);
  const auto native = AdKitAd::make(AdNetwork::InMobi, AdKind::Native);
  box->setNative(native);
  box->createAdContent(Value{{"screenshots", {{"url", "http://127.0.0.1:1/i.png"}}}, {"landingURL", "http://127.0.0.1:1/l"}});
  box->presentAdView();
  box->interstitialAdClick();
  // The InMobi native records attach, detach and click in that order. The box itself opens no URL.
  EXPECT_EQ(native->operations(), (std::vector<std::string>{"attach", "detach", "click"}));
  EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().empty());
  EXPECT_EQ(listener->calls, std::vector<std::string>{"click"});
}

}  // namespace

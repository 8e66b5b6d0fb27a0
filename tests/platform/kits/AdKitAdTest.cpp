/*
 * Drives AdKitAd ads through fill, present, attach and taps in a sandboxed platform, recording
 * each delegate callback by name and each URL the application opens. show fills an ad with one
 * creative, presents interstitials on the root controller, and clears the record so only the tap's
 * callbacks remain. Painted-window tests then check what a banner and an interstitial draw: the
 * placeholder box, and the picture scaled whole and centred under a title.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/kits/AdKitAd.h"
#include "platform/kits/AdKits.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/ViewDriver.h"
#include "platform/ui/render/PaintedWindow.h"
#include "support/PlatformSandbox.h"

namespace {

using Calls = std::vector<std::string>;

// Keeps the callbacks as names in arrival order; the ad argument is ignored.
class Recorder : public AdKitDelegate {
 public:
  void adKitDidCallBack(AdKitAd& /*ad*/, AdKitCallback callback) override { calls.push_back(adKitCallbackName(callback)); }
  Calls calls;
};

std::shared_ptr<const AdCreative> creative(const std::string& landing, std::vector<std::string> trackers = {}) {
  AdCreative made;
  made.title = "one";
  made.imageURL = "http://127.0.0.1:1/one.png";
  made.landingURL = landing;
  made.trackers = std::move(trackers);
  return std::make_shared<const AdCreative>(made);
}

class AdKitAdTest : public ::testing::Test {
 protected:
  // The root takes a portrait 320x568 frame, which tap's fixed point relies on.
  AdKitAdTest() { root->view()->setFrame(CGRect::make(0, 0, 320, 568)); }

  std::shared_ptr<AdKitAd> make(AdNetwork network, AdKind kind) {
    auto ad = AdKitAd::make(network, kind);
    ad->setDelegate(recorder);
    if (ad->view()) ad->view()->setFrame(CGRect::make(0, 0, 320, 50));
    return ad;
  }

  // A finger on the middle of what the kit drew: its view, or the presented interstitial.
  bool tap(AdKitAd& ad) {
    if (ad.view()) return ViewDriver(ad.view()).tap(*ad.view());
    // (160, 300) lies near the middle of the 320x568 root, where a presented ad is expected.
    return ViewDriver(root->view()).tapAt(CGPoint{160, 300});
  }

  void show(AdKitAd& ad, const std::shared_ptr<const AdCreative>& shown) {
    ad.fill({shown});
    if (ad.kind() == AdKind::Interstitial) ad.present(root);
    recorder->calls.clear();
  }

  PlatformSandbox sandbox;
  std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(AdKitAdTest, ATapOnADrawnAdIsTheNetworksClickAndOpensTheLandingPage) {
  struct Case {
    AdNetwork network;
    AdKind kind;
    Calls calls;
  };
  const Calls leave{"willLeaveApplication"};
  const Calls clickLeave{"didClick", "willLeaveApplication"};
  const Calls clickBackground{"didClick", "appWillEnterBackground"};
  const Calls click{"didClick"};
  // Networks differ in what a tap reports: only leaving the app, a click then leaving, a click
  // then background, or a bare click; every case must still open the landing page once.
  const std::vector<Case> cases{
      {AdNetwork::Google, AdKind::Banner, leave},
      {AdNetwork::Google, AdKind::Interstitial, leave},
      {AdNetwork::InMobi, AdKind::Banner, clickLeave},
      {AdNetwork::InMobi, AdKind::Interstitial, clickLeave},
      {AdNetwork::GDT, AdKind::Banner, clickBackground},
      {AdNetwork::GDT, AdKind::Interstitial, clickBackground},
      {AdNetwork::GDT, AdKind::Splash, clickBackground},
      {AdNetwork::Baidu, AdKind::Banner, click},
      {AdNetwork::Baidu, AdKind::Interstitial, click},
      {AdNetwork::Baidu, AdKind::Splash, click},
  };
  for (const auto& [network, kind, calls] : cases) {
    const std::string name = adNetworkName(network) + " " + adKindName(kind);
    // The shared application is reset each round so openedURLs holds this case's page alone.
    UIApplication::sharedApplication().reset();
    const auto ad = make(network, kind);
    show(*ad, creative("http://127.0.0.1:1/landing"));
    ASSERT_TRUE(tap(*ad)) << name;
    EXPECT_EQ(recorder->calls, calls) << name;
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), Calls{"http://127.0.0.1:1/landing"}) << name;
    // The presented interstitial is removed so the next case's tap at the same point cannot land
    // on it.
    if (kind == AdKind::Interstitial) root->view()->subviews().back()->removeFromSuperview();
  }
}

// This network's attach installs a tap handler on the given view, so tapping the app's own view
// counts as the request's click; the second network's attach adds no recognizer.
TEST_F(AdKitAdTest, ABaiduNativeViewTakesItsOwnTapsAsTheRequestsClick) {
  const auto request = make(AdNetwork::Baidu, AdKind::Native);
  const auto shown = creative("http://127.0.0.1:1/landing");
  show(*request, shown);
  const auto view = UIView::create(CGRect::make(0, 0, 320, 50));
  root->view()->addSubview(view);
  request->attach(shown, view);
  ASSERT_TRUE(ViewDriver(root->view()).tap(*view));
  EXPECT_EQ(recorder->calls, Calls{"didClick"});
  EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), Calls{"http://127.0.0.1:1/landing"});

  // Other networks' native views are the screen's to tap.
  recorder->calls.clear();
  const auto gdt = make(AdNetwork::GDT, AdKind::Native);
  show(*gdt, shown);
  const auto gdtView = UIView::create(CGRect::make(0, 100, 320, 50));
  root->view()->addSubview(gdtView);
  gdt->attach(shown, gdtView);
  EXPECT_TRUE(gdtView->gestureRecognizers().empty());
}

TEST_F(AdKitAdTest, WithoutALandingPageATapIsOnlyAClickAndBeforeAFillNothing) {
  const auto banner = make(AdNetwork::InMobi, AdKind::Banner);
  tap(*banner);
  EXPECT_TRUE(recorder->calls.empty());
  show(*banner, creative(""));
  tap(*banner);
  EXPECT_EQ(recorder->calls, Calls{"didClick"});
  EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().empty());
}

// The close button is found by its text; tapping it reports only the dismiss pair, with no click
// and no page opened.
TEST_F(AdKitAdTest, TheInterstitialsCloseButtonClosesWithoutAClick) {
  const auto box = make(AdNetwork::GDT, AdKind::Interstitial);
  show(*box, creative("http://127.0.0.1:1/landing"));
  ViewDriver driver(root->view());
  const auto close = driver.findByText("关闭");
  ASSERT_EQ(close.size(), 1u);
  driver.tap(*close.front());
  EXPECT_EQ(recorder->calls, (Calls{"willDismissScreen", "didDismissScreen"}));
  EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().empty());
}

TEST_F(AdKitAdTest, AFillHandsOverAtMostTheAdsAskedFor) {
  struct Case {
    Value count;
    size_t handed;
  };
  // A null count hands over all three creatives, 0 and 1 hand over one, 2 hands two and 5 stops at
  // the three supplied.
  for (const auto& [count, handed] : {Case{Value(), 3}, Case{1, 1}, Case{0, 1}, Case{2, 2}, Case{5, 3}}) {
    const auto native = make(AdNetwork::GDT, AdKind::Native);
    if (!count.is_null()) native->set("count", count);
    native->fill({creative("a"), creative("b"), creative("c")});
    EXPECT_EQ(native->creatives().size(), handed) << count.dump();
  }
}

// Attaching with no creative pings the first filled creative's tracker only; the other network's
// native pings nothing for a null creative, so the cumulative list stays at one.
TEST_F(AdKitAdTest, AttachingAnInMobiNativesViewCountsItsImpression) {
  const auto native = make(AdNetwork::InMobi, AdKind::Native);
  native->fill({creative("", {"http://127.0.0.1:1/seen"}), creative("", {"http://127.0.0.1:1/other"})});
  native->attach(nullptr, UIView::create());
  EXPECT_EQ(AdKits::shared().pingedTrackers(), Calls{"http://127.0.0.1:1/seen"});
  // Other networks' natives name the ad they show.
  const auto gdt = make(AdNetwork::GDT, AdKind::Native);
  gdt->fill({creative("", {"http://127.0.0.1:1/gdt"})});
  gdt->attach(nullptr, UIView::create());
  EXPECT_EQ(AdKits::shared().pingedTrackers().size(), 1u);
}

// At y 40 the 50-point banner shows a 0.9 white box once filled, while y 60 lies below it on the
// background.
TEST_F(AdKitAdTest, ABannerWhosePictureHasNotComeShowsAPlainBoxInItsPlace) {
  auto banner = make(AdNetwork::Google, AdKind::Banner);
  PaintedWindow screen({320, 100});
  screen.window()->addSubview(banner->view());
  screen.paint();
  EXPECT_TRUE(screen.at(160, 40).near(PaintedWindow::background())) << "before a fill the kit draws nothing";
  show(*banner, creative(""));
  screen.paint();
  EXPECT_TRUE(screen.at(160, 40).near(UIColor::colorWithWhite(0.9, 1))) << screen.at(160, 40);
  EXPECT_TRUE(screen.at(160, 60).near(PaintedWindow::background()));
}

// An interstitial's picture of 290x162, dark as ads' pictures often are.
std::shared_ptr<UIImage> darkPicture() {
  // Every pixel is RGBA 60, 20, 80, 255, the purple the next test looks for.
  std::vector<uint8_t> rgba;
  for (size_t pixel = 0; pixel < 290 * 162; ++pixel) rgba.insert(rgba.end(), {60, 20, 80, 255});
  return UIImage::imageWithBitmap(Bitmap(290, 162, std::move(rgba)));
}

TEST_F(AdKitAdTest, AnInterstitialShowsItsPictureWholeAndCentredUnderAReadableTitleInEitherOrientation) {
  const UIColor purple = UIColor::colorWithRed(60 / 255.0, 20 / 255.0, 80 / 255.0, 1);
  const auto shown = creative("http://land.example/");
  ImageCache::shared().preload(shown->imageURL, darkPicture());
  for (const CGSize size : {CGSize{320, 568}, CGSize{568, 320}}) {
    SCOPED_TRACE(size.width);
    PaintedWindow screen(size);
    root->view()->setFrame({{0, 0}, size});
    screen.window()->addSubview(root->view());
    auto ad = make(AdNetwork::Google, AdKind::Interstitial);
    show(*ad, shown);
    // Running the loop until idle delivers the preloaded picture before painting.
    sandbox.time().loop().runUntilIdle();
    screen.paint();
    // The picture keeps its aspect: in portrait min(320/290, 568/162) = 1.103 gives 320x178.8 at y
    // 194.6; in landscape min(568/290, 320/162) = 1.959 gives 568x317.3 at y 1.35.
    const CGFloat scale = std::min(size.width / 290, size.height / 162);
    const CGRect picture = CGRect::make((size.width - 290 * scale) / 2, (size.height - 162 * scale) / 2, 290 * scale,
                                        162 * scale);
    EXPECT_TRUE(screen.at(picture.midX(), picture.midY()).near(purple)) << screen.at(picture.midX(), picture.midY());
    // Beyond the picture's short side lies the dimmed screen, not a stretched picture.
    const CGPoint outside = size.width < size.height ? CGPoint{size.width / 2, picture.minY() - 10}
                                                      : CGPoint{size.width / 2, picture.maxY() + 1};
    EXPECT_FALSE(screen.at(outside.x, outside.y).near(purple)) << screen.at(outside.x, outside.y);
    // The title: bright letters across the picture's top.
    const CGRect band = CGRect::make(picture.minX(), picture.minY() + 2, picture.width(), 16);
    // More than 20 white pixels in a 16-point band starting 2 points below the picture's top show
    // the title drawn there.
    EXPECT_GT(screen.count(band, UIColor::whiteColor()), 20u);
    root->view()->removeFromSuperview();
  }
}

}  // namespace

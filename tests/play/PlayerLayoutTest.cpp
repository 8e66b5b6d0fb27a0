#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIWindow.h"
#include "support/WindowPicture.h"

namespace {

// A series of eight episodes on the landscape screen the player turns to.
class PlayerLayoutTest : public PlayerTest {
 protected:
  PlayerLayoutTest() {
    player->visit.videoInfo->vtype = "anime";
    auto group = std::make_shared<SiteSubMovie>();
    for (uint64_t number = 1; number <= 8; ++number) {
      group->subMovies.push_back(episode("e" + std::to_string(number), number,
                                         "http://127.0.0.1:9/e" + std::to_string(number) + ".m3u8"));
    }
    player->visit.siteInfo->siteSubMovies = {group};
    player->visit.videoPlay = group->subMovies[0];
  }

  static CGRect inWindow(const std::shared_ptr<UIView>& view) { return WindowPicture::frameInWindow(*view); }
};

TEST_F(PlayerLayoutTest, ThePlayerTurnsTheScreenToLandscapeAndItsCloseTurnsItBack) {
  open();
  ready(60);
  harness.touchScreen().tapAt({180, 160});  // the first-run tip goes with the first touch
  const auto window = harness.window();
  EXPECT_EQ(UIApplication::sharedApplication().statusBarOrientation(), UIInterfaceOrientation::LandscapeRight);
  EXPECT_EQ(UIScreen::mainScreen().bounds(), CGRect::make(0, 0, 568, 320));
  EXPECT_EQ(window->bounds(), CGRect::make(0, 0, 568, 320));
  EXPECT_EQ(player->view()->frame(), window->bounds());
  {
    const WindowPicture picture(window);
    EXPECT_EQ(picture.pixelWidth(), 1136);
    EXPECT_EQ(picture.pixelHeight(), 640);
    // The remaining time at the bottom bar's right end: a place only the turned screen has.
    const size_t bright = picture.count(CGRect::make(478, 287, 70, 33), [](const WindowPicture::Pixel& pixel) {
      return pixel.red > 200 && pixel.green > 200 && pixel.blue > 200;
    });
    EXPECT_GT(bright, 0u) << "the remaining time is drawn there";
  }

  player->event_touch_close();
  harness.advance(UIViewController::kTransitionDuration + 0.1);
  EXPECT_EQ(UIApplication::sharedApplication().statusBarOrientation(), UIInterfaceOrientation::Portrait);
  EXPECT_EQ(window->bounds(), CGRect::make(0, 0, 320, 568));
  EXPECT_EQ(inWindow(opener->view()), window->bounds()) << "the opener lays out as before";
  const WindowPicture picture(window);
  EXPECT_EQ(picture.pixelWidth(), 640);
  EXPECT_EQ(picture.pixelHeight(), 1136);
}

TEST_F(PlayerLayoutTest, InLandscapeTheBarsPanelsAndTipsLieWhereTheScreenSays) {
  open();
  // Shown as the view loaded, before the screen turned.
  EXPECT_EQ(inWindow(loadingView()), CGRect::make(0, 0, 568, 320));
  ready(60);
  EXPECT_EQ(inWindow(topBar()), CGRect::make(0, 0, 568, 64));
  EXPECT_EQ(inWindow(bottomBar()), CGRect::make(0, 238, 568, 82));
  EXPECT_EQ(inWindow(definitionButton()).maxX(), 548) << "20 from the right edge";
  // The panel is a third of the screen's height wide, between the bars.
  EXPECT_EQ(inWindow(episodeGrid()->superview()), CGRect::make(462, 64, 106, 174));
  EXPECT_EQ(inWindow(volumeSlider()->superview()), CGRect::make(-4, 94, 44, 150));
  EXPECT_EQ(inWindow(tipLine()), CGRect::make(30, 210, 508, 70));
  // The first-run tip and its picture fill the screen.
  const auto tipImage = find("image=video_player_tips");
  ASSERT_TRUE(tipImage);
  EXPECT_EQ(inWindow(tipImage->superview()), CGRect::make(0, 0, 568, 320));
  EXPECT_EQ(inWindow(tipImage), CGRect::make(0, 0, 568, 320));
}

TEST_F(PlayerLayoutTest, ATapAtALandscapePointReachesTheControlThere) {
  open();
  ready(60);
  harness.touchScreen().tapAt({180, 160});  // the first-run tip goes with the first touch
  ASSERT_FALSE(find("image=video_player_tips"));
  // The second episode's cell: the panel's first row at its right, beyond a portrait screen's width.
  EXPECT_FALSE(harness.touchScreen().tapAt({462 + 55 + 25, 64 + 25}));
  harness.time().loop().runUntilIdle();
  EXPECT_EQ(session().episodeIndex(), 1u);
  EXPECT_EQ(title(), "片名第2集");
}

}  // namespace

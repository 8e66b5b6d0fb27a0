/*
 * Drives the player's controls through a fixture that opens the player, readies an item 3000 s
 * long (50:00) and dismisses the first-run tip, in that order, before each test. The tests check
 * the clock text, slider drags and the seeks they send, the forward button's clamp, swipes that
 * change the volume or the position, when the bars hide, the pause and play reports, and the
 * volume slider.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PlayerFixture.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/AVAudioSession.h"
#include "platform/media/MPMusicPlayerController.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"

namespace {

class PlayerControlsTest : public PlayerTest {
 protected:
  void SetUp() override {
    open();
    // Every fraction below is of these 3000 s: a slider at 0.6 is 1800 s, shown as 30:00.
    ready(3000);
    // The first-run tip covers the screen until the first touch.
    player->touchesBegan({1, 1});
  }
};

TEST_F(PlayerControlsTest, TheClockShowsElapsedAndRemainingTimeAsPlaybackRuns) {
  // 1800 of 3000 s puts the slider at 0.6 and leaves 1200 s, shown as -20:00.
  item()->setCurrentTime(1800);
  session().player()->pause();  // the clock hears every change of rate
  EXPECT_TRUE(shows("30:00"));
  EXPECT_TRUE(shows("-20:00"));
  EXPECT_NEAR(progressSlider()->value(), 0.6, 0.001);
}

// 3002 s against a 3000 s length would give -2 s remaining; the clock shows -00:00 instead.
TEST_F(PlayerControlsTest, PlaybackPastTheKnownLengthLeavesNoTimeRatherThanWrappingAround) {
  // A playlist still being cached grows past the length read from it.
  item()->setCurrentTime(3002);
  session().player()->pause();
  EXPECT_TRUE(shows("50:02"));
  EXPECT_TRUE(shows("-00:00"));
}

TEST_F(PlayerControlsTest, DraggingTheSliderBackShowsTheTargetAndTheDistanceThenSeeksOnRelease) {
  progressSlider()->setValue(0.6f);  // 30:00
  // The drag ends at 0.5 on release: 0.5 x 3000 = 1500 s, so the overlay reads 25:00, five minutes
  // back from 30:00.
  progressSlider()->drag({0.55f, 0.5f}, true);
  ASSERT_TRUE(find("25:00"));
  EXPECT_TRUE(find("[- 05:00]"));
  EXPECT_FALSE(shows("25:00")) << "the overlay goes with the finger";
  EXPECT_EQ(item()->seeks(), std::vector<double>{1500});
  EXPECT_TRUE(loadingView());
  // Only a finished seek takes the loading overlay down once the loop runs.
  item()->completeSeek(true);
  harness.time().loop().runUntilIdle();
  EXPECT_FALSE(loadingView());
}

TEST_F(PlayerControlsTest, AnUnfinishedSeekLeavesTheOverlayUp) {
  // A seek reported unfinished must leave the loading overlay up.
  progressSlider()->drag({0.25f});
  item()->completeSeek(false);
  harness.time().loop().runUntilIdle();
  EXPECT_TRUE(loadingView());
}

TEST_F(PlayerControlsTest, ForwardNearTheEndClampsLikeAnySeek) {
  // 0.999 x 3000 is 2997 s; with the forward step added the target lands at 2998, two seconds
  // before the end, the same clamp a slider seek gets.
  progressSlider()->setValue(0.999f);
  harness.driver().tap(*find("image=fast_forward_nor"));
  EXPECT_EQ(item()->seeks(), std::vector<double>{2998});
}

// Volume moves 0.02 per vertical move whatever its distance, and a sideways move shifts the slider
// by 0.00005 per point.
TEST_F(PlayerControlsTest, ASwipeChangesTheVolumeByAStepPerMoveOrThePositionByItsLength) {
  const float volume = AVAudioSession::sharedInstance().outputVolume();
  player->touchesBegan({100, 100});
  player->touchesMoved({100, 100});  // the first move only sets the start
  player->touchesMoved({100, 300});  // down: quieter, however far
  player->touchesMoved({100, 250});  // up: louder
  player->touchesMoved({100, 250});  // no move: nothing
  player->touchesMoved({101, 200});
  EXPECT_TRUE(screen().findByLeadingText("[").empty()) << "a swipe of the volume shows no position";
  // The sum nets to the start volume: the down takes 0.02, and of the two ups only 0.02 comes back
  // because the volume is capped at full, written as the trailing -0.02.
  EXPECT_NEAR(AVAudioSession::sharedInstance().outputVolume(), volume - 0.02f + 0.02f + 0.02f - 0.02f, 1e-6)
      << "clamped at the top: the two ups after the down go back to full";
  EXPECT_NEAR(volumeSlider()->value(), AVAudioSession::sharedInstance().outputVolume(), 1e-6);
  player->touchesEnded({101, 200});
  EXPECT_TRUE(item()->seeks().empty());

  progressSlider()->setValue(0.5f);
  player->touchesBegan({100, 100});
  player->touchesMoved({100, 100});
  player->touchesMoved({300, 110});  // sideways: position, +200 x 0.00005
  const auto moved = screen().findByLeadingText("[+ ");
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_FALSE(moved[0]->superview()->isHidden()) << "the overlay shows how far";
  EXPECT_NEAR(progressSlider()->value(), 0.51, 1e-6);
  player->touchesMoved({250, 300});  // more down than sideways: the position stays
  EXPECT_NEAR(progressSlider()->value(), 0.51, 1e-6);
  player->touchesEnded({250, 300});
  EXPECT_TRUE(moved[0]->superview()->isHidden());
  const float slider = progressSlider()->value();
  // The target is floor(3000 x slider) from the slider's actual float value, about 1530 s for
  // 0.51, so float rounding cannot fail the test.
  EXPECT_EQ(item()->seeks(), std::vector<double>{std::floor(3000.0 * static_cast<double>(slider))});
}

using PlayerLoadingTest = PlayerTest;

// Before the first item is ready a swipe leaves the volume as it was.
TEST_F(PlayerLoadingTest, SwipesWaitForTheFirstReadyItem) {
  open();
  const float volume = AVAudioSession::sharedInstance().outputVolume();
  player->touchesBegan({100, 100});
  player->touchesMoved({100, 100});
  player->touchesMoved({100, 300});
  EXPECT_EQ(AVAudioSession::sharedInstance().outputVolume(), volume);
}

TEST_F(PlayerControlsTest, TheBarsHideFiveSecondsAfterReadyAndATapOutsideTheBarsTogglesThem) {
  EXPECT_TRUE(topBarOnScreen());
  harness.advance(4.9);
  EXPECT_TRUE(topBarOnScreen());
  // At 5.1 s the bars have left: the top bar sits one nav height above the view and the bottom bar
  // just below its bounds.
  harness.advance(0.2);
  EXPECT_EQ(topBar()->frame().origin.y, -PlayerViewController::kNavHeight);
  EXPECT_EQ(bottomBar()->frame().origin.y, player->view()->bounds().size.height);
  EXPECT_TRUE(volumeSlider()->superview()->isHidden());

  const CGPoint middle{200, 150};
  player->touchesBegan(middle);
  player->touchesEnded(middle);
  EXPECT_TRUE(topBarOnScreen());
  EXPECT_TRUE(bottomBarOnScreen());
  // The volume slider's container shows only after the bars' animation has run.
  harness.advance(PlayerViewController::kBarsAnimation);
  EXPECT_FALSE(volumeSlider()->superview()->isHidden());

  // A tap on the bottom bar or the tip line leaves them be.
  const auto bar = bottomBar()->frame();
  player->touchesBegan({bar.origin.x + 5, bar.origin.y + 5});
  player->touchesEnded({bar.origin.x + 5, bar.origin.y + 5});
  EXPECT_TRUE(topBarOnScreen());
  // The tap on the bar did not restart the count, so the hide delay still takes the bars away.
  harness.advance(PlayerViewController::kBarsHideDelay);
  EXPECT_EQ(topBar()->frame().origin.y, -PlayerViewController::kNavHeight);

  // The first tap brings the hidden bars back and the second hides them again.
  player->touchesBegan(middle);
  player->touchesEnded(middle);
  player->touchesBegan(middle);
  player->touchesEnded(middle);
  EXPECT_EQ(topBar()->frame().origin.y, -PlayerViewController::kNavHeight) << "a second tap hides them";
}

TEST_F(PlayerControlsTest, PauseAndPlayAgainReportsRecovery) {
  ASSERT_TRUE(harness.until([&] { return reports().size() == 1; }));
  harness.driver().tap(*find("image=pause_nor"));
  EXPECT_FALSE(session().isPlaying());
  EXPECT_EQ(session().player()->rate(), 0);
  harness.driver().tap(*find("image=play_nor"));
  EXPECT_EQ(session().player()->rate(), 1);
  ASSERT_TRUE(harness.until([&] { return reports().size() == 2; }));
  // Playing again after a pause sends a second report, "recovery", after the first "start".
  EXPECT_EQ(reports(), (std::vector<std::string>{"start", "recovery"}));
}

TEST_F(PlayerControlsTest, TheVolumeSliderSetsTheSystemVolumeAndTheIconFollows) {
  volumeSlider()->drag({0.4f, 0.0f});
  EXPECT_EQ(AVAudioSession::sharedInstance().outputVolume(), 0.0f);
  EXPECT_TRUE(find("image=volume_mute"));
  // A change from elsewhere (the device's buttons) moves the slider.
  MPMusicPlayerController::applicationMusicPlayer().setVolume(0.7f);
  harness.time().loop().runUntilIdle();
  EXPECT_FLOAT_EQ(volumeSlider()->value(), 0.7f);
  EXPECT_TRUE(find("image=volume"));
}

// The slider is wide in its own bounds but tall on screen, so a finger moving up is a move along
// its length toward the maximum.
TEST_F(PlayerControlsTest, AFingerMovingUpTheUprightVolumeSliderRaisesTheVolume) {
  MPMusicPlayerController::applicationMusicPlayer().setVolume(0.2f);
  harness.time().loop().runUntilIdle();
  const auto slider = volumeSlider();
  ASSERT_FALSE(slider->superview()->isHidden());
  EXPECT_GT(slider->bounds().size.width, slider->bounds().size.height) << "laid out lengthwise in its own coordinates";
  const CGRect onScreen = slider->convertRectToView(slider->bounds(), nullptr);
  ASSERT_GT(onScreen.height(), onScreen.width()) << "standing on the screen";

  const CGFloat x = onScreen.midX();
  EXPECT_EQ(harness.touchScreen().drag({x, onScreen.maxY() - 2}, {x, onScreen.minY() + 2}, 0.3), std::nullopt);
  EXPECT_GT(AVAudioSession::sharedInstance().outputVolume(), 0.9f);
  EXPECT_TRUE(find("image=volume"));
  // Dragging down past the slider's bottom end sets the volume to 0 and shows the mute icon.
  EXPECT_EQ(harness.touchScreen().drag({x, onScreen.minY() + 2}, {x, onScreen.maxY() + 20}, 0.3), std::nullopt);
  EXPECT_EQ(AVAudioSession::sharedInstance().outputVolume(), 0.0f);
  EXPECT_TRUE(find("image=volume_mute"));
}

TEST_F(PlayerControlsTest, ComingBackToTheAppPauses) {
  // Becoming active again pauses playback and sets the rate to 0.
  NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationDidBecomeActiveNotification);
  EXPECT_FALSE(session().isPlaying());
  EXPECT_EQ(session().player()->rate(), 0);
}

}  // namespace

/*
 * Tests the detail screen handing an episode to the real player screen, with the fake media engine
 * as the current playback engine. SetUp installs the engine, answers two further endpoints with
 * empty envelopes, wires toPlay as a modal segue to PlayerViewController, and opens a loaded
 * series. TearDown clears the engine again. play() taps a grid item and returns the presented
 * player, and watched() reads a cell's label colour to tell whether that episode is marked.
 */
#include <gtest/gtest.h>

#include <memory>

#include "browse/DetailFixture.h"
#include "core/model/SiteInfo.h"
#include "platform/media/FakeMediaEngine.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewController.h"
#include "play/PlayerViewController.h"

namespace {

// The detail screen with the real player behind its segue, on the fake media engine: the two
// screens meet only here, in the app, since the browsing screens' tests link no sibling screen.
class DetailPlayer : public DetailFixture {
 protected:
  void SetUp() override {
    MediaEngine::setCurrent(engine);
    harness.server().setEnvelope("/movieview.php", Value::object());
    harness.server().setEnvelope("/vnotice.php", Value::object());
    harness.segue<PlayerViewController>("toPlay", UIStoryboardSegueKind::Modal);
    reply(seriesData());
    open();
    ASSERT_TRUE(loaded());
  }
  void TearDown() override { MediaEngine::setCurrent(nullptr); }

  // Taps the episode on the play tab and lets the player start it.
  std::shared_ptr<PlayerViewController> play(long item) {
    EXPECT_TRUE(grid()->tapItem({0, item}));
    harness.advance(UIViewController::kTransitionDuration + 0.6);
    return harness.presented<PlayerViewController>();
  }
  bool watched(long item) {
    const auto cell = grid()->cellForItemAtIndexPath({0, item});
    const auto label = cell ? std::dynamic_pointer_cast<UILabel>(cell->viewWithTag(1)) : nullptr;
    // An episode counts as watched only when the label tagged 1 in its cell has exactly this
    // colour; a missing cell or label reads as unwatched.
    return label && label->textColor() == UIColor::colorWithRed(204 / 255.0, 130 / 255.0, 78 / 255.0, 1);
  }

  std::shared_ptr<FakeMediaEngine> engine = std::make_shared<FakeMediaEngine>();
};

TEST_F(DetailPlayer, ThePlayTabHandsThePlayerEverySourceTheTitleTheSourceTheEpisodeAndItself) {
  const auto episode = state().currentSite()->siteSubMovies[0]->subMovies[4];
  const auto player = play(4);
  ASSERT_TRUE(player);
  EXPECT_EQ(player->visit.sites, state().sites());
  EXPECT_EQ(player->visit.videoInfo, state().videoInfo());
  EXPECT_EQ(player->visit.siteInfo, state().currentSite());
  EXPECT_EQ(player->visit.videoPlay, episode);
  EXPECT_EQ(player->delegate.lock(), std::static_pointer_cast<PlayerDelegate>(detail));
  ASSERT_TRUE(engine->lastItem());
  EXPECT_EQ(engine->lastItem()->url().address(), episode->m3u8.value_or(""));
}

TEST_F(DetailPlayer, TheLastEpisodeEndingClosesThePlayerAndTheGridMarksItWatched) {
  tapTitled(*detail, "Site B");
  settle();
  ASSERT_FALSE(watched(2));
  const auto player = play(2);
  ASSERT_TRUE(player);
  // The item must be made ready and the loop drained before it plays to its end, after which the
  // player closes and the detail screen stays on the second site.
  engine->lastItem()->becomeReady(60);
  harness.time().loop().runUntilIdle();
  engine->lastItem()->playToEnd();
  harness.advance(UIViewController::kTransitionDuration);
  EXPECT_FALSE(harness.presented<PlayerViewController>());
  EXPECT_EQ(state().currentSite(), state().sites()[1]);
  EXPECT_TRUE(watched(2));
  EXPECT_FALSE(watched(1));
}

}  // namespace

/*
 * Tests how the player handles a series and how it fails and closes. The series fixture stores one
 * group's episodes out of number order. Each test opens the player through PlayerTest::open and
 * drives it with ready, tapEpisode, the fake item's end or failure and the harness clock. It then
 * reads the session, the top bar's title, the episode panel and the watch history. An episode move
 * loads the next item only after 0.3 s of virtual time, so tests advance the harness before they
 * read item().
 */
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "play/LoadingTipLine.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/AVAudioSession.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UILabel.h"
#include "play/EpisodePanel.h"
#include "play/WatchHistory.h"
#include "core/store/PListHandle.h"

namespace {

// A series whose one group holds episodes 3, 1 and 2, playing episode 1.
class PlayerEpisodesTest : public PlayerTest {
 protected:
  // Sets vtype to anime over the fixture's movie, and plays subMovies[1], which is the episode
  // numbered 1 even though the stored order is 3, 1, 2.
  PlayerEpisodesTest() {
    player->visit.videoInfo->vtype = "anime";
    auto group = std::make_shared<SiteSubMovie>();
    group->subMovies = {episode("e3", 3, "http://127.0.0.1:9/e3.m3u8"), episode("e1", 1, "http://127.0.0.1:9/e1.m3u8"),
                        episode("e2", 2, "http://127.0.0.1:9/e2.m3u8")};
    player->visit.siteInfo->siteSubMovies = {group};
    player->visit.videoPlay = group->subMovies[1];
  }

  std::vector<std::string> episodeIds() const {
    std::vector<std::string> ids;
    // Reads the session's episode list; an episode without a vid shows as an empty string.
    for (const auto& play : session().episodes()) ids.push_back(play->vid.value_or(""));
    return ids;
  }

  // The panel's cell texts in order, the playing one marked "*".
  std::vector<std::string> panel() const {
    std::vector<std::string> texts;
    const auto& panelView = *episodeGrid();
    for (long index = 0; index < panelView.numberOfItemsInSection(0); ++index) {
      const auto cell = panelView.cellForItemAtIndexPath(NSIndexPath::indexPathForRow(index, 0));
      const auto label = std::dynamic_pointer_cast<UILabel>(cell->contentView()->viewWithTag(1));
      // The playing cell is known only by its label's exact colour, so any other colour, even a
      // near blue, leaves the text unmarked.
      const bool blue = label->textColor() == UIColor::colorWithRed(46 / 255.0, 174 / 255.0, 224 / 255.0, 1);
      texts.push_back(label->text() + (blue ? "*" : ""));
    }
    return texts;
  }
};

// The session turns the stored 3, 1, 2 into 1, 2, 3, so the playing episode 1 lands at index 0,
// and the panel waits for ready to report a length.
TEST_F(PlayerEpisodesTest, EpisodesAreInNumberOrderWithThePlayingOneHighlighted) {
  open();
  EXPECT_EQ(episodeIds(), (std::vector<std::string>{"e1", "e2", "e3"}));
  EXPECT_EQ(session().episodeIndex(), 0u);
  EXPECT_EQ(title(), "片名第1集");
  EXPECT_EQ(panel(), (std::vector<std::string>{"1*", "2", "3"}));
  EXPECT_TRUE(episodeGrid()->superview()->isHidden()) << "shown once the length is known";
  ready(600);
  EXPECT_FALSE(episodeGrid()->superview()->isHidden());
}

TEST_F(PlayerEpisodesTest, AnEpisodeTitledAsAnEpisodeIsNamedOnceInTheTitleLine) {
  player->visit.videoPlay->title = "第1集";
  open();
  EXPECT_EQ(title(), "片名第1集");
}

TEST_F(PlayerEpisodesTest, TappingAnEpisodeWritesTheHistoryAndPlaysIt) {
  open();
  ready(600);
  // Row 2 is episode 3 after sorting. The one history entry is episode 1, the one left behind, and
  // the new address is read only after the 0.3 s delay.
  tapEpisode(2);
  EXPECT_EQ(session().episodeIndex(), 2u);
  EXPECT_EQ(panel(), (std::vector<std::string>{"1", "2", "3*"}));
  EXPECT_EQ(title(), "片名第3集");
  const auto history = PListHandle::getAllValues(WatchHistory::kFile, -1).value_or(Value::array());
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0]["number"], 1);
  harness.advance(0.3);
  EXPECT_EQ(item()->url().address(), "http://127.0.0.1:9/e3.m3u8");
}

// The close comes before the 0.3 s delay, so episode 2 is written with playtime 0, while episode 1
// keeps the 102.5 s seeked to before the move.
TEST_F(PlayerEpisodesTest, AClosePromptlyAfterAnEpisodeMoveWritesTheNewEpisodeFromItsStart) {
  open();
  ready(600);
  item()->setCurrentTime(102.5);
  session().player()->pause();  // the clock hears every change of rate
  session().player()->play();
  tapEpisode(1);
  player->event_touch_close();
  const auto history = PListHandle::getAllValues(WatchHistory::kFile, -1).value_or(Value::array());
  // history[0] is the newer entry: episode 2, written by the close, comes before episode 1,
  // written by the move.
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0]["number"], 2);
  EXPECT_EQ(history[0]["playtime"], 0.0) << "the second episode never played";
  EXPECT_EQ(history[1]["number"], 1);
  EXPECT_EQ(history[1]["playtime"], 102.5);
}

// Paused, then moved on by the panel and by the end of an item: playback is wanted again and the
// button says so, and its next tap pauses.
TEST_F(PlayerEpisodesTest, ThePlayButtonShowsWhetherPlaybackIsWantedAfterEveryEpisodeMove) {
  open();
  ready(600);
  player->touchesBegan({1, 1});  // the first-run tip covers the screen until the first touch
  harness.driver().tap(*find("image=pause_nor"));
  ASSERT_EQ(session().phase(), PlaybackSession::Phase::Paused);
  EXPECT_TRUE(find("image=play_nor"));
  // A panel move from the paused state must set playback wanted again, and so must the move at the
  // end of episode 2 below.
  tapEpisode(1);
  harness.advance(0.3);
  EXPECT_TRUE(session().isPlaying());
  EXPECT_TRUE(find("image=pause_nor"));
  ready(600);
  item()->playToEnd();
  harness.advance(0.3);
  ready(600);
  EXPECT_EQ(session().phase(), PlaybackSession::Phase::Playing);
  EXPECT_TRUE(find("image=pause_nor"));
  harness.driver().tap(*find("image=pause_nor"));
  EXPECT_EQ(session().phase(), PlaybackSession::Phase::Paused);
  EXPECT_TRUE(find("image=play_nor"));
}

// From index 0, two ends reach episode 3. The third end has no episode left and dismisses the
// player, and playCompleted with e3 arrives only once kTransitionDuration has passed and the
// opener no longer presents it.
TEST_F(PlayerEpisodesTest, TheEndMidSeriesMovesOnAndTheEndOfTheLastClosesThenTellsTheOpener) {
  open();
  ready(600);
  item()->playToEnd();
  EXPECT_EQ(session().episodeIndex(), 1u);
  EXPECT_EQ(session().videoPlay()->vid, std::optional<std::string>("e2"));
  EXPECT_EQ(title(), "片名第2集");
  EXPECT_EQ(engine->items().size(), 1u) << "the next item comes after 0.3 s";
  harness.advance(0.3);
  ASSERT_EQ(engine->items().size(), 2u);
  EXPECT_EQ(item()->url().address(), "http://127.0.0.1:9/e2.m3u8");
  EXPECT_EQ(session().player()->currentItem(), item()) << "one player for the whole visit";

  ready(600);
  item()->playToEnd();
  harness.advance(0.3);
  ready(600);
  item()->playToEnd();
  EXPECT_TRUE(opener->calls.empty()) << "the opener hears only after the dismissal";
  harness.advance(UIViewController::kTransitionDuration);
  EXPECT_EQ(opener->calls, std::vector<std::string>{"playCompleted"});
  EXPECT_FALSE(opener->presentedWhenCompleted);
  EXPECT_EQ(opener->completedEpisode->vid, std::optional<std::string>("e3"));
  EXPECT_FALSE(harness.context().playerOnScreen);
}

// After the failure the player object is kept. The tapped episode becomes a second engine item on
// that same player, and its readiness clears both the Failed phase and the tip line.
TEST_F(PlayerEpisodesTest, AnEpisodePickedAfterAFailedOnePlaysInTheSamePlayer) {
  open();
  item()->fail("gone");
  const auto first = session().player();
  EXPECT_FALSE(episodeGrid()->superview()->isHidden()) << "the panel stays for another choice";
  tapEpisode(1);
  harness.advance(0.3);
  ASSERT_EQ(engine->items().size(), 2u);
  EXPECT_EQ(session().player(), first);
  EXPECT_EQ(session().player()->currentItem(), item());
  ready(600);
  EXPECT_FALSE(failed());
  EXPECT_TRUE(tipLine()->isHidden());
}

// The loading indicator and the warning mark share one frame in the tip line. Loading spins the
// indicator, readiness hides the whole line, and a failure of the next episode hides the indicator
// and shows the mark.
TEST_F(PlayerEpisodesTest, TheTipLineSpinsWhileAnEpisodeLoadsAndStopsWhenItPlaysOrFails) {
  open();
  const auto tip = tipLine();
  const auto activity = ViewDriver(tip).find<UIActivityIndicatorView>();
  const auto warning = find("image=play_warning");
  EXPECT_TRUE(activity->isAnimating());
  EXPECT_FALSE(activity->isHidden());
  EXPECT_TRUE(warning->isHidden());
  ready(600);
  EXPECT_TRUE(tip->isHidden());
  EXPECT_FALSE(activity->isAnimating());

  tapEpisode(1);
  EXPECT_TRUE(shows(LoadingTipLine::kLoadingText));
  EXPECT_TRUE(activity->isAnimating());
  harness.advance(0.3);
  item()->fail("gone");
  EXPECT_FALSE(activity->isAnimating());
  EXPECT_TRUE(activity->isHidden());
  EXPECT_FALSE(warning->isHidden());
  EXPECT_EQ(activity->frame(), warning->frame()) << "one place for either mark";
}

TEST_F(PlayerEpisodesTest, TheEndOfAnotherItemIsIgnored) {
  open();
  ready(600);
  // Posts the end with the engine, not the current item, as its object, so the session must match
  // the item it watches and stay at index 0.
  NSNotificationCenter::defaultCenter().postNotificationName(AVPlayerItemDidPlayToEndTimeNotification,
                                                             ObjectId(engine.get()));
  EXPECT_EQ(session().episodeIndex(), 0u);
}

using PlayerFailureTest = PlayerTest;

TEST_F(PlayerFailureTest, AFailureWithThreeSourcesOffersTheOtherTwoAndAChoiceClosesWithIt) {
  // The playing source sits second of three, so only the other two are offered in their sites
  // order, and the second button starts at the first's width plus 20.
  player->visit.sites = {source("siteB", "乙站"), player->visit.siteInfo, source("siteC", "丙站")};
  open();
  item()->fail("no stream");
  EXPECT_TRUE(failed());
  EXPECT_TRUE(shows("image=play_warning"));
  EXPECT_TRUE(shows("本次加载失败，您可以尝试其它站点片源播放！"));
  EXPECT_EQ(session().player()->currentItem(), nullptr);
  const auto first = std::dynamic_pointer_cast<UIButton>(find("乙站"));
  const auto second = std::dynamic_pointer_cast<UIButton>(find("丙站"));
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(find("甲站")) << "the playing source is left out";
  EXPECT_EQ(first->superview(), second->superview());
  EXPECT_EQ(second->tag(), 2);
  EXPECT_EQ(second->frame().origin.x, first->frame().size.width + 20);

  // Choosing a source closes the player: after the transition the opener hears playCompleted and
  // then playOverChangeSite with the chosen site, and the item's status observation leaves no
  // unmatched removal.
  second->touchUpInside();
  harness.advance(UIViewController::kTransitionDuration);
  EXPECT_EQ(opener->calls, (std::vector<std::string>{"playCompleted", "playOverChangeSite"}));
  EXPECT_EQ(opener->changedSite->site, std::optional<std::string>("siteC"));
  EXPECT_EQ(item()->unmatchedStatusRemovals(), 0u);
  EXPECT_TRUE(PListHandle::getAllValues(WatchHistory::kFile, -1).value_or(Value::array()).empty())
      << "a failed play leaves no history";
}

TEST_F(PlayerFailureTest, AFailureWithOneSourceOnlySaysSo) {
  open();
  // A cut-short play also counts as a failure. With the playing source as the only site, no source
  // button is offered and the tip takes its other message.
  item()->failToPlayToEnd("cut short");
  EXPECT_TRUE(shows("本次加载失败，您可以重新尝试或告诉我们！"));
  EXPECT_FALSE(find("甲站"));
}

// Running the clock 600 s past the close would bring out any delayed perform, timer, item load or
// observer left behind, and each of them is checked to be gone.
TEST_F(PlayerFailureTest, CloseStopsEverythingAndNothingRunsAfterIt) {
  open();
  ready(600);
  harness.advance(1);
  player->event_touch_close();
  const auto closedItems = engine->items().size();
  harness.advance(600);
  EXPECT_EQ(RunLoop::main().pendingPerformCount(ObjectId(player.get())), 0u);
  EXPECT_TRUE(RunLoop::main().pendingTimers().empty());
  EXPECT_EQ(engine->items().size(), closedItems);
  EXPECT_EQ(session().player()->currentItem(), nullptr);
  EXPECT_EQ(session().player()->timeObserverCount(), 0u);
  auto& center = NSNotificationCenter::defaultCenter();
  EXPECT_TRUE(center.observersForName(AVPlayerItemDidPlayToEndTimeNotification).empty());
  EXPECT_TRUE(center.observersForName(AVSystemController_SystemVolumeDidChangeNotification).empty());
  EXPECT_EQ(center.unmatchedRemovals(), 0u);
  EXPECT_EQ(opener->calls, std::vector<std::string>{"playCompleted"});
  EXPECT_EQ(opener->presentedViewController(), nullptr);
}

TEST_F(PlayerFailureTest, AFailedItemIsDroppedAndItsLaterEndChangesNothing) {
  open();
  // The failed item is detached, so its later end reaches nothing: the opener hears no call after
  // a full transition and the phase stays Failed.
  item()->fail("gone");
  EXPECT_FALSE(item()->isAttached());
  item()->playToEnd();
  harness.advance(UIViewController::kTransitionDuration);
  EXPECT_TRUE(opener->calls.empty()) << "the player stays open on its failure tip";
  EXPECT_TRUE(failed());
}

}  // namespace

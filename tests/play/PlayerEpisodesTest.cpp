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
  PlayerEpisodesTest() {
    player->videoInfo->vtype = "anime";
    auto group = std::make_shared<SiteSubMovie>();
    group->subMovies = {episode("e3", 3, "http://127.0.0.1:9/e3.m3u8"), episode("e1", 1, "http://127.0.0.1:9/e1.m3u8"),
                        episode("e2", 2, "http://127.0.0.1:9/e2.m3u8")};
    player->siteInfo->siteSubMovies = {group};
    player->videoPlay = group->subMovies[1];
  }

  std::vector<std::string> episodeIds() const {
    std::vector<std::string> ids;
    for (const auto& play : player->subMovies()) ids.push_back(play->vid.value_or(""));
    return ids;
  }

  // The panel's cell texts in order, the playing one marked "*".
  std::vector<std::string> panel() const {
    std::vector<std::string> texts;
    const auto& panelView = *player->episodePanel()->collectionView();
    for (long index = 0; index < panelView.numberOfItemsInSection(0); ++index) {
      const auto cell = panelView.cellForItemAtIndexPath(NSIndexPath::indexPathForRow(index, 0));
      const auto label = std::dynamic_pointer_cast<UILabel>(cell->contentView()->viewWithTag(1));
      const bool blue = label->textColor() == UIColor::colorWithRed(46 / 255.0, 174 / 255.0, 224 / 255.0, 1);
      texts.push_back(label->text() + (blue ? "*" : ""));
    }
    return texts;
  }
};

TEST_F(PlayerEpisodesTest, EpisodesAreInNumberOrderWithThePlayingOneHighlighted) {
  open();
  EXPECT_EQ(episodeIds(), (std::vector<std::string>{"e1", "e2", "e3"}));
  EXPECT_EQ(player->currentVideoIndex(), 0u);
  EXPECT_EQ(player->lb_title()->text(), "片名第1集");
  EXPECT_EQ(panel(), (std::vector<std::string>{"1*", "2", "3"}));
  EXPECT_TRUE(player->episodePanel()->view()->isHidden()) << "shown once the length is known";
  ready(600);
  EXPECT_FALSE(player->episodePanel()->view()->isHidden());
}

TEST_F(PlayerEpisodesTest, AnEpisodeTitledAsAnEpisodeIsNamedOnceInTheTitleLine) {
  player->videoPlay->title = "第1集";
  open();
  EXPECT_EQ(player->lb_title()->text(), "片名第1集");
}

TEST_F(PlayerEpisodesTest, TappingAnEpisodeWritesTheHistoryAndPlaysIt) {
  open();
  ready(600);
  player->episodePanel()->collectionView()->tapItem(NSIndexPath::indexPathForRow(2, 0));
  EXPECT_EQ(player->currentVideoIndex(), 2u);
  EXPECT_EQ(panel(), (std::vector<std::string>{"1", "2", "3*"}));
  EXPECT_EQ(player->lb_title()->text(), "片名第3集");
  const auto history = PListHandle::getAllValues(WatchHistory::kFile, -1).value_or(Value::array());
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0]["number"], 1);
  harness.advance(0.3);
  EXPECT_EQ(item()->url().address(), "http://127.0.0.1:9/e3.m3u8");
}

TEST_F(PlayerEpisodesTest, TheEndMidSeriesMovesOnAndTheEndOfTheLastClosesThenTellsTheOpener) {
  open();
  ready(600);
  item()->playToEnd();
  EXPECT_EQ(player->currentVideoIndex(), 1u);
  EXPECT_EQ(player->videoPlay->vid, std::optional<std::string>("e2"));
  EXPECT_EQ(player->lb_title()->text(), "片名第2集");
  EXPECT_EQ(engine->items().size(), 1u) << "the next item comes after 0.3 s";
  harness.advance(0.3);
  ASSERT_EQ(engine->items().size(), 2u);
  EXPECT_EQ(item()->url().address(), "http://127.0.0.1:9/e2.m3u8");
  EXPECT_EQ(player->player()->currentItem(), item()) << "one player for the whole visit";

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

TEST_F(PlayerEpisodesTest, AnEpisodePickedAfterAFailedOnePlaysInTheSamePlayer) {
  open();
  item()->fail("gone");
  const auto first = player->player();
  EXPECT_FALSE(player->episodePanel()->view()->isHidden()) << "the panel stays for another choice";
  player->episodePanel()->collectionView()->tapItem(NSIndexPath::indexPathForRow(1, 0));
  harness.advance(0.3);
  ASSERT_EQ(engine->items().size(), 2u);
  EXPECT_EQ(player->player(), first);
  EXPECT_EQ(player->player()->currentItem(), item());
  ready(600);
  EXPECT_FALSE(player->isError());
  EXPECT_TRUE(player->tipLine()->view()->isHidden());
}

TEST_F(PlayerEpisodesTest, TheTipLineSpinsWhileAnEpisodeLoadsAndStopsWhenItPlaysOrFails) {
  open();
  const auto& tip = *player->tipLine();
  EXPECT_TRUE(tip.activity()->isAnimating());
  EXPECT_FALSE(tip.activity()->isHidden());
  EXPECT_TRUE(tip.warning()->isHidden());
  ready(600);
  EXPECT_TRUE(tip.view()->isHidden());
  EXPECT_FALSE(tip.activity()->isAnimating());

  player->episodePanel()->collectionView()->tapItem(NSIndexPath::indexPathForRow(1, 0));
  EXPECT_FALSE(tip.view()->isHidden());
  EXPECT_EQ(tip.label()->text(), LoadingTipLine::kLoadingText);
  EXPECT_TRUE(tip.activity()->isAnimating());
  harness.advance(0.3);
  item()->fail("gone");
  EXPECT_FALSE(tip.activity()->isAnimating());
  EXPECT_TRUE(tip.activity()->isHidden());
  EXPECT_FALSE(tip.warning()->isHidden());
  EXPECT_EQ(tip.activity()->frame(), tip.warning()->frame()) << "one place for either mark";
}

TEST_F(PlayerEpisodesTest, TheEndOfAnotherItemIsIgnored) {
  open();
  ready(600);
  NSNotificationCenter::defaultCenter().postNotificationName(AVPlayerItemDidPlayToEndTimeNotification,
                                                             ObjectId(engine.get()));
  EXPECT_EQ(player->currentVideoIndex(), 0u);
}

using PlayerFailureTest = PlayerTest;

TEST_F(PlayerFailureTest, AFailureWithThreeSourcesOffersTheOtherTwoAndAChoiceClosesWithIt) {
  player->sites = {source("siteB", "乙站"), player->siteInfo, source("siteC", "丙站")};
  open();
  item()->fail("no stream");
  EXPECT_TRUE(player->isError());
  EXPECT_FALSE(player->tipLine()->view()->isHidden());
  EXPECT_FALSE(player->tipLine()->warning()->isHidden());
  EXPECT_EQ(player->tipLine()->label()->text(), "本次加载失败，您可以尝试其它站点片源播放！");
  EXPECT_EQ(player->player()->currentItem(), nullptr);
  const auto& buttons = player->tipLine()->siteRow()->subviews();
  ASSERT_EQ(buttons.size(), 2u);
  const auto first = std::dynamic_pointer_cast<UIButton>(buttons[0]);
  const auto second = std::dynamic_pointer_cast<UIButton>(buttons[1]);
  EXPECT_EQ(first->titleForState(UIControlStateNormal), std::optional<std::string>("乙站"));
  EXPECT_EQ(second->titleForState(UIControlStateNormal), std::optional<std::string>("丙站"));
  EXPECT_EQ(second->tag(), 2);
  EXPECT_EQ(second->frame().origin.x, first->frame().size.width + 20);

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
  item()->failToPlayToEnd("cut short");
  EXPECT_EQ(player->tipLine()->label()->text(), "本次加载失败，您可以重新尝试或告诉我们！");
  EXPECT_TRUE(player->tipLine()->siteRow()->subviews().empty());
}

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
  EXPECT_EQ(player->player()->currentItem(), nullptr);
  EXPECT_EQ(player->player()->timeObserverCount(), 0u);
  auto& center = NSNotificationCenter::defaultCenter();
  EXPECT_TRUE(center.observersForName(AVPlayerItemDidPlayToEndTimeNotification).empty());
  EXPECT_TRUE(center.observersForName(AVSystemController_SystemVolumeDidChangeNotification).empty());
  EXPECT_EQ(center.unmatchedRemovals(), 0u);
  EXPECT_EQ(opener->calls, std::vector<std::string>{"playCompleted"});
  EXPECT_EQ(opener->presentedViewController(), nullptr);
}

TEST_F(PlayerFailureTest, AFailedItemIsDroppedAndItsLaterEndChangesNothing) {
  open();
  item()->fail("gone");
  EXPECT_FALSE(item()->isAttached());
  item()->playToEnd();
  harness.advance(UIViewController::kTransitionDuration);
  EXPECT_TRUE(opener->calls.empty()) << "the player stays open on its failure tip";
  EXPECT_TRUE(player->isError());
}

}  // namespace

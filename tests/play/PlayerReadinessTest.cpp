/*
 * Checks what the player does once its item is ready: it may seek to a watch-history position, to
 * the site's opening skip or nowhere, and it may have to wait for a length. It also checks which
 * reports a definition switch sends, how the definition alert reloads, and how a still-caching
 * local episode gets its length. Tests drive a FakeMediaEngine item by hand on the PlayerTest
 * fixture and then read the seeks that item received. Table-driven tests build a fresh engine and
 * player for each case, and close the player past its transition before the next case starts. Time
 * moves only through the harness clock.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PlayerFixture.h"
#include "core/store/PListHandle.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"
#include "play/PlayAddress.h"
#include "play/WatchHistory.h"
#include "support/CachingEpisodeRow.h"

namespace {

using PlayerReadinessTest = PlayerTest;

// A history record of the playing episode with this resume position and kind of play.
void remember(PlayerViewController& player, float playtime, bool isLocal) {
  // The record is made with position 0 and length 0, so its computed playtime carries nothing; the
  // wanted playtime is written over it next.
  Value record = WatchHistory::record(
      {*player.visit.videoInfo, *player.visit.siteInfo, *player.visit.videoPlay, "x", isLocal, 0, 0});
  record["playtime"] = static_cast<double>(playtime);
  // Appends directly to the history file rather than through WatchHistory::add, so the file holds
  // exactly the records a case lists.
  PListHandle::addObjectToArray(WatchHistory::kFile, record);
}

// All cases use a length of 2700. A record at 600 resumes at 600. A record of 0 seeks to 0 instead
// of to the skip. With no record the item seeks to the skip of 90, but a skip of 1 makes no seek.
// A local play ignores both the skip and a record of online play, and seeks to 0.
TEST_F(PlayerReadinessTest, TheFirstReadyItemResumesFromHistoryOrSkipsTheOpening) {
  const struct {
    const char* name;
    bool isLocal;
    float skip;
    std::optional<float> record;       // playtime of the record of the same kind of play
    std::optional<float> otherRecord;  // playtime of the record of the other kind
    // Every seek the item was asked for, in order; empty means it was never sought.
    std::vector<double> seeks;
  } cases[] = {
      {"online, record at 10:00", false, 90, 600.0f, std::nullopt, {600}},
      {"online, record watched to the end", false, 90, 0.0f, std::nullopt, {0}},
      {"online, no record, skip 90", false, 90, std::nullopt, std::nullopt, {90}},
      {"online, no record, skip 1", false, 1, std::nullopt, std::nullopt, {}},
      {"local, no record", true, 90, std::nullopt, std::nullopt, {0}},
      {"local, only an online record", true, 90, std::nullopt, 600.0f, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the history first keeps one case's records from deciding the next case's seek.
    PListHandle::cleanPlist(WatchHistory::kFile, PListType::Array);
    engine = std::make_shared<FakeMediaEngine>();
    MediaEngine::setCurrent(engine);
    player = PlayerViewController::create();
    player->visit.videoInfo = std::make_shared<VideoInfo>();
    player->visit.videoInfo->vid = "t1";
    player->visit.siteInfo = source("siteA", "甲站");
    player->visit.siteInfo->skip = c.skip;
    player->visit.videoPlay = episode("e1", 1, "http://127.0.0.1:9/e1.m3u8");
    // A local play here needs both the episode's isMp4 and the visit's isLocal set.
    player->visit.videoPlay->isMp4 = c.isLocal;
    player->visit.isLocal = c.isLocal;
    // Marks the local episode as fully cached, so the caching path covered by CachingEpisodeTest
    // is not taken.
    player->visit.localCompleted = true;
    if (c.record) remember(*player, *c.record, c.isLocal);
    if (c.otherRecord) remember(*player, *c.otherRecord, !c.isLocal);
    open();
    // The item becomes ready with a length of 2700 seconds, the length every position in the table
    // is placed in.
    ready(2700);
    EXPECT_EQ(item()->seeks(), c.seeks);
    // Closing and advancing by the transition lets the dismissal finish before the next case makes
    // a new player.
    player->event_touch_close();
    harness.advance(UIViewController::kTransitionDuration);
  }
}

// Readiness alone makes no seek while no length is known. The skip of 90 is applied only once
// completeDuration supplies 2700, and that same step sets the session length and shows the bottom
// bar.
TEST_F(PlayerReadinessTest, AResumeWaitsForTheLengthWhenTheItemIsReadyFirst) {
  player->visit.siteInfo->skip = 90;
  open();
  item()->setStatus(AVPlayerItemStatus::ReadyToPlay);
  // Lets every callback from the status change run before checking that none of them sought.
  harness.time().loop().runUntilIdle();
  EXPECT_TRUE(item()->seeks().empty()) << "no length yet to place the position in";
  item()->completeDuration(2700, true);
  harness.time().loop().runUntilIdle();
  EXPECT_EQ(item()->seeks(), std::vector<double>{90});
  EXPECT_DOUBLE_EQ(session().length(), 2700);
  EXPECT_FALSE(bottomBar()->isHidden());
}

// Two episodes each last 600 seconds. Episode 1 sends the start report and the move to episode 2
// sends the second one. A later definition switch on episode 2 seeks back to 300 and adds no
// report.
TEST_F(PlayerReadinessTest, ReportsAreStartThenSwitchAndADefinitionSwitchReportsNothing) {
  player->visit.videoInfo->vtype = "teleplay";
  auto group = std::make_shared<SiteSubMovie>();
  group->subMovies = {episode("e1", 1, "http://127.0.0.1:9/e1.m3u8"), episode("e2", 2, "http://127.0.0.1:9/e2.m3u8")};
  group->subMovies[1]->play_urls = Value{{"720", "http://s/720.m3u8"}, {"1080", "http://s/1080.m3u8"}};
  player->visit.siteInfo->siteSubMovies = {group};
  player->visit.videoPlay = group->subMovies[0];
  open();
  ready(600);
  // The first report goes out asynchronously, so the test waits for it before moving on.
  ASSERT_TRUE(harness.until([&] { return reports().size() == 1; }));

  // Playing to the end starts episode 2; the 0.3 s advance gives the player time to make its
  // second item.
  item()->playToEnd();  // on to episode 2
  harness.advance(0.3);
  ASSERT_EQ(engine->items().size(), 2u);
  ready(600);
  ASSERT_TRUE(harness.until([&] { return reports().size() == 2; }));
  // Episode 2 offers keys 720 and 1080, and the button shows the name of the one in use.
  EXPECT_EQ(definitionButton()->titleForState(UIControlStateNormal), std::optional<std::string>("高清"));

  // Half of the 600-second slider is 300, the position the reloaded item must return to.
  progressSlider()->drag({0.5f});
  // Completing the seek settles the position before the alert is opened.
  item()->completeSeek(true);
  harness.time().loop().runUntilIdle();
  definitionButton()->touchUpInside();
  const auto alerts = AlertStack::shared().visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "选择清晰度");
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(1), "高清");
  ASSERT_TRUE(AlertStack::shared().answer("原画"));
  EXPECT_EQ(loadingView()->labelText(), "正在为您切换到原画...");
  harness.advance(0.3);
  // The switch makes a third item on the 1080 address rather than changing the current one.
  ASSERT_EQ(engine->items().size(), 3u);
  EXPECT_EQ(item()->url().address(), "http://s/1080.m3u8");
  ready(600);
  EXPECT_EQ(item()->seeks(), std::vector<double>{300}) << "back where the switch left";
  harness.advance(1);
  // Waiting for the second notice request gives any report from the switch time to go out before
  // the list is compared.
  ASSERT_TRUE(harness.until([&] { return harness.server().requestsFor("/vnotice.php").size() == 2; }));
  EXPECT_EQ(reports(), (std::vector<std::string>{"start", "switch"}));
  EXPECT_EQ(harness.server().requestsFor("/movieview.php")[0].queryValue("id"), std::optional<std::string>("e1"));
}

// The keys are 320 and 720. Choosing the name already in use keeps the single item. Choosing the
// other at half of 600 reloads at 300. At 0.95, which is 570 of 600 with 30 seconds left, the new
// item starts from 0.
TEST_F(PlayerReadinessTest, ADefinitionSwitchReloadsOnlyForAnotherDefinitionAndNearTheEndStartsOver) {
  const struct {
    const char* name;
    const char* choice;
    float slider;
    size_t items;
    std::vector<double> seeksOfTheNewItem;
  } cases[] = {
      {"the definition in use", "高清", 0.5f, 1, {}},
      {"another, mid-episode", "流畅", 0.5f, 2, {300}},
      {"another, in the last minute", "流畅", 0.95f, 2, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the saved definition makes each case start on the same key, whatever an earlier
    // case chose.
    NSUserDefaults::standardUserDefaults()->removeObjectForKey(PlayAddress::kDefinitionKey);
    engine = std::make_shared<FakeMediaEngine>();
    MediaEngine::setCurrent(engine);
    player = PlayerViewController::create();
    player->visit.videoInfo = std::make_shared<VideoInfo>();
    player->visit.videoInfo->vid = "t1";
    player->visit.siteInfo = source("siteA", "甲站");
    player->visit.videoPlay = episode("e1", 1);
    player->visit.videoPlay->play_urls = Value{{"320", "http://s/320.m3u8"}, {"720", "http://s/720.m3u8"}};
    open();
    ready(600);
    progressSlider()->drag({c.slider});
    definitionButton()->touchUpInside();
    ASSERT_TRUE(AlertStack::shared().answer(c.choice));
    // The button takes the chosen name at once, before the reload has made its item.
    EXPECT_EQ(definitionButton()->titleForState(UIControlStateNormal), std::optional<std::string>(c.choice));
    harness.advance(0.3);
    ASSERT_EQ(engine->items().size(), c.items);
    // Only a reload has a second item whose seeks can be read.
    if (c.items == 2) {
      ready(600);
      EXPECT_EQ(item()->seeks(), c.seeksOfTheNewItem);
    }
    player->event_touch_close();
    harness.advance(UIViewController::kTransitionDuration);
  }
}

// A key the player has no name for plays when the user's definition is not offered: its button is
// there, untitled, and its alert offers every key, the nameless one by the key itself.
TEST_F(PlayerReadinessTest, AKeyWithoutANameLeavesTheButtonUntitledAndEveryKeyCanBeChosen) {
  NSUserDefaults::standardUserDefaults()->removeObjectForKey(PlayAddress::kDefinitionKey);
  player->visit.videoPlay->play_urls = Value{{"480", "http://s/480.m3u8"}, {"1080", "http://s/1080.m3u8"}};
  open();
  // Neither key matches the user's definition, and the first-listed key 480 plays though the
  // player has no name for it.
  EXPECT_EQ(item()->url().address(), "http://s/480.m3u8");
  ASSERT_FALSE(definitionButton()->isHidden());
  EXPECT_EQ(definitionButton()->titleForState(UIControlStateNormal).value_or(""), "");
  ready(600);
  definitionButton()->touchUpInside();
  const auto alerts = AlertStack::shared().visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  // The alert has one button besides the two keys. The keys follow from index 1 in their listed
  // order, 480 by its key text and 1080 by its name.
  ASSERT_EQ(alerts[0]->numberOfButtons(), 3);
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(1), "480");
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(2), "原画");
  ASSERT_TRUE(AlertStack::shared().answer("原画"));
  harness.advance(0.3);
  EXPECT_EQ(item()->url().address(), "http://s/1080.m3u8");
  EXPECT_EQ(definitionButton()->titleForState(UIControlStateNormal), std::optional<std::string>("原画"));
  definitionButton()->touchUpInside();
  // Choosing the nameless entry by its key text reloads the 480 address.
  ASSERT_TRUE(AlertStack::shared().answer("480"));
  harness.advance(0.3);
  EXPECT_EQ(item()->url().address(), "http://s/480.m3u8");
}

// A cached episode still being cached, played through the player's own loopback server.
class CachingEpisodeTest : public PlayerTest {
 protected:
  // Opens it once the engine has read `seconds` of its playlist, which, still without its end tag,
  // has no length of its own.
  void openCaching(double seconds) {
    // A port of 0 leaves no loopback server to play the episode through, so the helper stops
    // there.
    ASSERT_NE(useFreeLoopbackPort(), 0);
    player->visit.isLocal = true;
    // Left incomplete, the local episode counts as still caching.
    player->visit.localCompleted = false;
    open();
    ASSERT_TRUE(item());
    // setDuration is what the engine has read so far; completeDuration with NaN is the playlist
    // reporting no length of its own.
    item()->setDuration(seconds);
    item()->completeDuration(std::nan(""), true);
    // Runs the duration callbacks so the session has taken the read length before a test reads it.
    harness.time().loop().runUntilIdle();
  }
};

// The length follows the engine's read only on sync ticks. After half an interval it is still
// 19.5, and the extra 0.1 s carries the clock past the full interval so 29.5 is taken.
TEST_F(CachingEpisodeTest, WhileCachingTheLengthIsTheEnginesReadTakenEverySyncInterval) {
  // A segment still pending in the database keeps the episode caching.
  ASSERT_TRUE((CachingEpisodeRow{"t1", "siteA", "1", "http://127.0.0.1:1/c.ts"}.insert()));
  openCaching(19.5);
  EXPECT_DOUBLE_EQ(session().length(), 19.5);

  // The engine reads more as it plays; the length takes it at the next sync.
  item()->setDuration(29.5);
  harness.advance(PlaybackSession::kSyncInterval / 2);
  EXPECT_DOUBLE_EQ(session().length(), 19.5);
  harness.advance(PlaybackSession::kSyncInterval / 2 + 0.1);
  EXPECT_DOUBLE_EQ(session().length(), 29.5);
}

// With no pending segment, a new read of 29.5 is taken without any advance, and a full interval
// later nothing has changed it back.
TEST_F(CachingEpisodeTest, OnceCachedWholeTheLengthFollowsTheEnginesLastReads) {
  // The database holds no pending segment of the episode, so it counts as whole: the sync stops,
  // and the engine's read of the finished playlist, which may come later, is taken at once.
  openCaching(19.5);
  EXPECT_DOUBLE_EQ(session().length(), 19.5);
  item()->setDuration(29.5);
  EXPECT_DOUBLE_EQ(session().length(), 29.5);
  harness.advance(PlaybackSession::kSyncInterval + 1);
  EXPECT_DOUBLE_EQ(session().length(), 29.5);
}

}  // namespace

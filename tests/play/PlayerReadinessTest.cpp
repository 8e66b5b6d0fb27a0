#include <gtest/gtest.h>

#include <cmath>

#include "PlayerFixture.h"
#include "core/store/PListHandle.h"
#include "download/CacheFolder.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"
#include "play/PlayAddress.h"
#include "play/WatchHistory.h"

namespace {

using PlayerReadinessTest = PlayerTest;

// A history record of the playing episode with this resume position and kind of play.
void remember(PlayerViewController& player, float playtime, bool isLocal) {
  Value record = WatchHistory::record({*player.videoInfo, *player.siteInfo, *player.videoPlay, "x", isLocal, 0, 0});
  record["playtime"] = static_cast<double>(playtime);
  PListHandle::addObjectToArray(WatchHistory::kFile, record);
}

TEST_F(PlayerReadinessTest, TheFirstReadyItemResumesFromHistoryOrSkipsTheOpening) {
  const struct {
    const char* name;
    bool isLocal;
    float skip;
    std::optional<float> record;       // playtime of the record of the same kind of play
    std::optional<float> otherRecord;  // playtime of the record of the other kind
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
    PListHandle::cleanPlist(WatchHistory::kFile, PListType::Array);
    engine = std::make_shared<FakeMediaEngine>();
    MediaEngine::setCurrent(engine);
    player = PlayerViewController::create();
    player->videoInfo = std::make_shared<VideoInfo>();
    player->videoInfo->vid = "t1";
    player->siteInfo = source("siteA", "甲站");
    player->siteInfo->skip = c.skip;
    player->videoPlay = episode("e1", 1, "http://127.0.0.1:9/e1.m3u8");
    player->videoPlay->isMp4 = c.isLocal;
    player->isLocal = c.isLocal;
    player->localCompleted = true;
    if (c.record) remember(*player, *c.record, c.isLocal);
    if (c.otherRecord) remember(*player, *c.otherRecord, !c.isLocal);
    open();
    ready(2700);
    EXPECT_EQ(item()->seeks(), c.seeks);
    player->event_touch_close();
    harness.advance(UIViewController::kTransitionDuration);
  }
}

TEST_F(PlayerReadinessTest, AResumeWaitsForTheLengthWhenTheItemIsReadyFirst) {
  player->siteInfo->skip = 90;
  open();
  item()->setStatus(AVPlayerItemStatus::ReadyToPlay);
  harness.time().loop().runUntilIdle();
  EXPECT_TRUE(item()->seeks().empty()) << "no length yet to place the position in";
  item()->completeDuration(2700, true);
  harness.time().loop().runUntilIdle();
  EXPECT_EQ(item()->seeks(), std::vector<double>{90});
  EXPECT_DOUBLE_EQ(session().length(), 2700);
  EXPECT_FALSE(bottomBar()->isHidden());
}

TEST_F(PlayerReadinessTest, ReportsAreStartThenSwitchAndADefinitionSwitchReportsNothing) {
  player->videoInfo->vtype = "teleplay";
  auto group = std::make_shared<SiteSubMovie>();
  group->subMovies = {episode("e1", 1, "http://127.0.0.1:9/e1.m3u8"), episode("e2", 2, "http://127.0.0.1:9/e2.m3u8")};
  group->subMovies[1]->play_urls = Value{{"720", "http://s/720.m3u8"}, {"1080", "http://s/1080.m3u8"}};
  player->siteInfo->siteSubMovies = {group};
  player->videoPlay = group->subMovies[0];
  open();
  ready(600);
  ASSERT_TRUE(harness.until([&] { return reports().size() == 1; }));

  item()->playToEnd();  // on to episode 2
  harness.advance(0.3);
  ASSERT_EQ(engine->items().size(), 2u);
  ready(600);
  ASSERT_TRUE(harness.until([&] { return reports().size() == 2; }));
  EXPECT_EQ(definitionButton()->titleForState(UIControlStateNormal), std::optional<std::string>("高清"));

  progressSlider()->drag({0.5f});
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
  ASSERT_EQ(engine->items().size(), 3u);
  EXPECT_EQ(item()->url().address(), "http://s/1080.m3u8");
  ready(600);
  EXPECT_EQ(item()->seeks(), std::vector<double>{300}) << "back where the switch left";
  harness.advance(1);
  ASSERT_TRUE(harness.until([&] { return harness.server().requestsFor("/vnotice.php").size() == 2; }));
  EXPECT_EQ(reports(), (std::vector<std::string>{"start", "switch"}));
  EXPECT_EQ(harness.server().requestsFor("/movieview.php")[0].queryValue("id"), std::optional<std::string>("e1"));
}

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
    NSUserDefaults::standardUserDefaults()->removeObjectForKey(PlayAddress::kDefinitionKey);
    engine = std::make_shared<FakeMediaEngine>();
    MediaEngine::setCurrent(engine);
    player = PlayerViewController::create();
    player->videoInfo = std::make_shared<VideoInfo>();
    player->videoInfo->vid = "t1";
    player->siteInfo = source("siteA", "甲站");
    player->videoPlay = episode("e1", 1);
    player->videoPlay->play_urls = Value{{"320", "http://s/320.m3u8"}, {"720", "http://s/720.m3u8"}};
    open();
    ready(600);
    progressSlider()->drag({c.slider});
    definitionButton()->touchUpInside();
    ASSERT_TRUE(AlertStack::shared().answer(c.choice));
    EXPECT_EQ(definitionButton()->titleForState(UIControlStateNormal), std::optional<std::string>(c.choice));
    harness.advance(0.3);
    ASSERT_EQ(engine->items().size(), c.items);
    if (c.items == 2) {
      ready(600);
      EXPECT_EQ(item()->seeks(), c.seeksOfTheNewItem);
    }
    player->event_touch_close();
    harness.advance(UIViewController::kTransitionDuration);
  }
}

TEST_F(PlayerReadinessTest, AnEpisodeStillCachingTakesItsLengthFromTheCachedSegments) {
  // The player's own loopback server serves the local playlist: two segments on disk, one pending.
  ASSERT_NE(useFreeLoopbackPort(), 0);
  const auto folder = CacheFolder::createEpisodeFolder("siteA", "t1", "1");
  ASSERT_TRUE(folder);
  ASSERT_TRUE(AtomicFile::write(CacheFolder::playlistPath(*folder),
                                "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10.0,\nhttp://127.0.0.1/a.ts\n"
                                "#EXTINF:9.5,\nhttp://127.0.0.1/b.ts\n#CUSTOMERkey#EXTINF:10.0,\n#key\n"
                                "#CUSTONER END LIST\n"));
  player->isLocal = true;
  player->localCompleted = false;
  open();
  ASSERT_TRUE(item());
  // A playlist without its end tag has no length of its own.
  item()->completeDuration(std::nan(""), true);
  harness.time().loop().runUntilIdle();
  EXPECT_DOUBLE_EQ(session().length(), 19.5);
  // The database holds no pending segment of the episode, so it counts as complete: no refresh follows.
  ASSERT_TRUE(AtomicFile::write(CacheFolder::playlistPath(*folder),
                                "#EXTM3U\n#EXTINF:10.0,\nhttp://127.0.0.1/a.ts\n#EXT-X-ENDLIST\n"));
  harness.advance(PlaybackSession::kSyncInterval + 1);
  EXPECT_DOUBLE_EQ(session().length(), 19.5);
}

}  // namespace

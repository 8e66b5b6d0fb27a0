/*
 * Tests how the player opens. It checks the address each kind of play resolves to, where a cached
 * episode is looked for, and the failure when a fetched section list has nothing to play. It also
 * checks the player's registration, the first-run tip and the screen dump. Tests call open, then
 * read the session's address, the fake engine's item, the definition button and the stored
 * definition default.
 */
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "core/util/CommonFunction.h"
#include "download/DownloadControl.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/net/LoopbackFileServer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/ViewDriver.h"
#include "play/LoadingTipLine.h"
#include "play/PlayAddress.h"

namespace {

using PlayerOpeningTest = PlayerTest;

TEST_F(PlayerOpeningTest, EachKindOfPlayFindsItsAddress) {
  // The player's loopback server takes a port that was just free, not the app's fixed one.
  const int port = useFreeLoopbackPort();
  ASSERT_NE(port, 0);
  const auto base = "http://127.0.0.1:" + std::to_string(port);
  // folder and key rebuild a cached mp4's path the way the caching names it, so the expected file
  // addresses are written without PlayAddress.
  const auto folder = DownloadControl::videoDocFilePathForSite("site A", "t1", "1")->string();
  const auto key = CommonFunction::m3u8MD5(Value("t1"), Value("site A"), Value("1"));
  const Value table = Value{{"320", "http://s/320.m3u8"}, {"720", "http://s/720.m3u8"}};
  // Each row sets the visit's cache flags, the mp4 flag, the definition table and the stored
  // default, then gives the expected results. For example, with no default the 720 entry plays and
  // 720 is stored, while a stored 1080 the table lacks falls back to the 320 entry and stays
  // stored.
  const struct {
    const char* name;
    bool isLocal;
    bool completed;
    bool isMp4;
    Value playUrls;
    std::optional<std::string> definitionDefault;
    std::string url;
    bool isFile;
    std::optional<std::string> button;  // the definition button's title when shown
    std::optional<std::string> defaultAfter;
  } cases[] = {
      {"cached mp4, complete", true, true, true, nullptr, std::nullopt, folder + "/" + key + ".mp4", true, std::nullopt, std::nullopt},
      {"cached mp4, still caching", true, false, true, nullptr, std::nullopt,
       folder + "/" + key + ".mp4.download.mp4", true, std::nullopt, std::nullopt},
      {"cached HLS", true, false, false, nullptr, std::nullopt, base + "/site%20A/t1/1/playlist.m3u8", false,
       std::nullopt, std::nullopt},
      {"online, no definitions", false, false, false, nullptr, std::nullopt, "http://127.0.0.1:9/e1.m3u8", false,
       std::nullopt, std::nullopt},
      {"online, no default yet", false, false, false, table, std::nullopt, "http://s/720.m3u8", false,
       std::string("高清"), std::string("720")},
      {"online, default not offered", false, false, false, table, std::string("1080"), "http://s/320.m3u8", false,
       std::string("流畅"), std::string("1080")},
      {"online mp4", false, false, true, nullptr, std::nullopt, "http://127.0.0.1:9/e1.m3u8", false, std::nullopt,
       std::nullopt},
  };
  // Each row clears the default and builds a new engine and player, then closes and waits a full
  // transition, so that no state carries over into the next row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->removeObjectForKey(PlayAddress::kDefinitionKey);
    if (c.definitionDefault) defaults->setObject(*c.definitionDefault, PlayAddress::kDefinitionKey);
    engine = std::make_shared<FakeMediaEngine>();
    MediaEngine::setCurrent(engine);
    player = PlayerViewController::create();
    player->visit.videoInfo = std::make_shared<VideoInfo>();
    player->visit.videoInfo->vid = "t1";
    player->visit.siteInfo = source("site A", "甲站");
    player->visit.videoPlay = episode("e1", 1, "http://127.0.0.1:9/e1.m3u8");
    player->visit.videoPlay->isMp4 = c.isMp4;
    player->visit.videoPlay->play_urls = c.playUrls;
    player->visit.isLocal = c.isLocal;
    player->visit.localCompleted = c.completed;
    open();

    ASSERT_TRUE(item());
    EXPECT_EQ(session().address(), c.url);
    EXPECT_EQ(item()->url().address(), c.url);
    EXPECT_EQ(item()->url().isFileURL(), c.isFile);
    EXPECT_EQ(!definitionButton()->isHidden(), c.button.has_value());
    if (c.button) {
      EXPECT_EQ(definitionButton()->titleForState(UIControlStateNormal), c.button);
    }
    EXPECT_EQ(defaults->stringForKey(PlayAddress::kDefinitionKey), c.defaultAfter);
    // A cached playlist is served by the session's own loopback server, and its playMethod reads
    // 0.
    if (c.isLocal && !c.isMp4) {
      ASSERT_TRUE(session().httpServer());
      EXPECT_TRUE(session().httpServer()->isRunning());
      EXPECT_EQ(session().videoPlay()->playMethod, 0u);
    }
    player->event_touch_close();
    harness.advance(UIViewController::kTransitionDuration);
  }
}

TEST_F(PlayerOpeningTest, ACachedEpisodeIsLookedForWhereItsCachingPutItWhateverItsNumber) {
  // The caching names the folder with the number as the download database holds it, signed.
  const struct {
    uint64_t number;
    const char* folderName;
  } cases[] = {{1, "1"}, {9223372036854775808ull, "-9223372036854775808"}, {18446744073709551615ull, "-1"}};
  for (const auto& c : cases) {
    const auto folder = DownloadControl::videoDocFilePathForSite("s", "t", c.folderName);
    ASSERT_TRUE(folder);
    const auto key = CommonFunction::m3u8MD5(Value("t"), Value("s"), Value(c.folderName));
    // The final true picks the completed name, key plus .mp4, rather than the still-caching one.
    EXPECT_EQ(PlayAddress::cachedMp4("s", "t", c.number, true), (*folder / (key + ".mp4")).string()) << c.number;
    const std::string playlistPath = std::string("/s/t/") + c.folderName + "/playlist.m3u8";
    EXPECT_TRUE(PlayAddress::cachedPlaylist("s", "t", c.number).ends_with(playlistPath)) << c.number;
  }
}

// The sections' address is fetched, but its reply has nothing to play: the failure tip comes at once
// rather than a load without end.
TEST_F(PlayerOpeningTest, PlayMethodFourFetchesTheSectionsAndGoesToTheFailureTipAtOnce) {
  harness.server().setText("/sections", "not an envelope");
  player->visit.videoPlay->playMethod = 4;
  player->visit.videoPlay->m3u8 = harness.server().url("/sections");
  open();
  EXPECT_TRUE(engine->items().empty());
  EXPECT_TRUE(failed());
  EXPECT_TRUE(shows("本次加载失败，您可以重新尝试或告诉我们！"));
  // The failure shows before the request is even seen. Waiting for the request and then for every
  // reply checks that the late reply leaves Failed alone.
  ASSERT_TRUE(harness.until([&] { return harness.server().requestsFor("/sections").size() == 1; }));
  ASSERT_TRUE(harness.untilNoReplyIsOnItsWay());
  EXPECT_TRUE(failed()) << "the reply changes nothing";
}

// Opening sets the first-open flag as the tip shows; the first touch removes the tip while
// playback already runs at rate 1.
TEST_F(PlayerOpeningTest, OpeningRegistersThePlayerAndShowsTheFirstRunTipOnce) {
  open();
  EXPECT_TRUE(harness.context().playerOnScreen);
  EXPECT_EQ(harness.context().player(), player);
  ASSERT_TRUE(shows("image=video_player_tips"));
  EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->boolForKey(PlayerViewController::kFirstOpenKey));
  player->touchesBegan({10, 10});
  EXPECT_FALSE(find("image=video_player_tips")) << "the next touch takes it away";
  EXPECT_TRUE(session().player());
  EXPECT_EQ(session().player()->rate(), 1);
}

// A tap through the view tree, as the device console's, first takes the tip away, then reaches the
// play button under it (found by its image).
TEST_F(PlayerOpeningTest, ATapOnTheFirstRunTipTakesItAwayAndTheNextReachesTheButtonUnderIt) {
  open();
  ready(3000);
  ASSERT_TRUE(shows("image=video_player_tips"));
  // The first tap only removes the tip, so playback goes on; the second tap reaches the pause
  // button and stops it.
  EXPECT_FALSE(harness.touchScreen().tap("image=pause_nor"));
  EXPECT_FALSE(find("image=video_player_tips"));
  EXPECT_TRUE(session().isPlaying());
  EXPECT_FALSE(harness.touchScreen().tap("image=pause_nor"));
  EXPECT_FALSE(session().isPlaying());
}

// The picture size is set before ready so that the surface's dump line carries 640x360. After 2 s
// of a 3000 s item the clock reads 00:02, and the remaining 2998 s reads -49:58.
TEST_F(PlayerOpeningTest, TheDumpShowsTheTitleTheClockAndThePictureShown) {
  open();
  item()->setPictureSize(640, 360);
  ready(3000);
  harness.advance(2);
  const auto dump = screen().dump();
  EXPECT_NE(dump.find("PlayerSurfaceView [video 640x360 at 2.0 s]"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"片名-1\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"00:02\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"-49:58\""), std::string::npos) << dump;
}

}  // namespace

/*
 * Checks the watch-history record kept for each episode: its keys, their order and value types,
 * and how playtime is derived from position and length. It also checks that adding keeps one
 * record per episode and kind of play, newest first, and what a close writes. The file further
 * checks the server notice shown once an item is ready: how it scrolls, when it goes, and that a
 * reply arriving after the close shows nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PlayerFixture.h"
#include "core/store/PListHandle.h"
#include "core/util/CommonFunction.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"
#include "play/ServerTipBar.h"
#include "play/WatchHistory.h"
#include "support/HangGuard.h"

namespace {

using WatchHistoryTest = PlayerTest;

TEST_F(WatchHistoryTest, ARecordHasItsTwelveKeysInOrderWithTheirTypes) {
  // Position 600 of length 2700 is more than a minute from the end, so the playtime stays 600.
  const auto record = WatchHistory::record({*player->visit.videoInfo, *player->visit.siteInfo, *player->visit.videoPlay,
                                            "http://a/b.m3u8", false, 600, 2700});
  std::vector<std::string> keys;
  for (const auto& [key, value] : record.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"m3u8Md5", "movieid", "movieTitle", "site", "numberTitle", "number",
                                            "m3u8Url", "playUrl", "isLocal", "isMp4", "date", "playtime"}));
  // The key is the MD5 helper's result over the video id, site and episode number, each passed as
  // a string.
  EXPECT_EQ(record["m3u8Md5"], CommonFunction::m3u8MD5(Value("t1"), Value("siteA"), Value("1")));
  EXPECT_TRUE(record["number"].is_number_integer());
  EXPECT_TRUE(record["isLocal"].is_boolean());
  EXPECT_TRUE(record["isMp4"].is_boolean());
  EXPECT_TRUE(record["playtime"].is_number_float());
  EXPECT_EQ(record["playtime"], 600.0);
  EXPECT_EQ(record["date"], "2016-05-01 08:30:00");
}

// A position in the last 60 seconds gives 0: 2670 of 2700 leaves 30, and so does 20 of 50, however
// short the episode. NaN in either value also gives 0.
TEST_F(WatchHistoryTest, ThePlaytimeIsZeroInTheLastMinuteAndForNumbersThatAreNone) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double position;
    double length;
    float playtime;
  } cases[] = {
      {600, 2700, 600}, {2670, 2700, 0}, {20, 50, 0}, {nan, 2700, 0}, {600, nan, 0}, {nan, nan, 0},
  };
  for (const auto& [position, length, playtime] : cases) {
    EXPECT_EQ(WatchHistory::playtime(position, length), playtime) << position << " of " << length;
  }
}

// Three plays leave two records. The second online play replaces the first, and as the newest it
// sits ahead of the local one.
TEST_F(WatchHistoryTest, OneRecordPerEpisodeAndKindOfPlayNewestFirst) {
  const auto play = [&](bool isLocal, double position) {
    WatchHistory::add(
        {*player->visit.videoInfo, *player->visit.siteInfo, *player->visit.videoPlay, "u", isLocal, position, 2700});
  };
  play(false, 100);
  play(true, 200);
  play(false, 300);
  // A missing file reads as an empty array.
  const auto all = PListHandle::getAllValues(WatchHistory::kFile, -1).value_or(Value::array());
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]["playtime"], 300.0);
  EXPECT_EQ(all[0]["isLocal"], false);
  EXPECT_EQ(all[1]["isLocal"], true);
  const auto key = WatchHistory::videoKey(*player->visit.videoInfo, *player->visit.siteInfo, *player->visit.videoPlay);
  EXPECT_EQ(WatchHistory::query(key, true).value()["playtime"], 200.0);
  // An unknown key gives an empty result.
  EXPECT_FALSE(WatchHistory::query("other", false));
}

TEST_F(WatchHistoryTest, ClosingWritesThePositionAndALengthThatIsNoNumberStoresZero) {
  open();
  // The item becomes ready with a NaN length, so the close derives a playtime of 0.
  item()->becomeReady(std::nan(""));
  harness.time().loop().runUntilIdle();
  player->event_touch_close();
  const auto all = PListHandle::getAllValues(WatchHistory::kFile, -1).value_or(Value::array());
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]["playtime"], 0.0);
  EXPECT_EQ(all[0]["m3u8Url"], "http://127.0.0.1:9/e1.m3u8");
}

TEST_F(WatchHistoryTest, TheNoticeScrollsForItsSecondsThenGoes) {
  open();
  ready(600);
  ASSERT_TRUE(harness.until([&] { return shows("通知"); }));
  const auto notice = find("通知");
  EXPECT_EQ(harness.server().requestsFor("/vnotice.php")[0].queryValue("subid"), std::optional<std::string>("e1"));
  // The notice starts 20 points from the left, and each kStep moves it 2 points left.
  EXPECT_EQ(notice->frame().origin.x, 20);
  harness.advance(ServerTipBar::kStep);
  EXPECT_EQ(notice->frame().origin.x, 18) << "two points a step to the left";
  // The short text leaves on the left and comes back from the right edge meanwhile.
  harness.advance(ServerTipBar::kStep * 248);
  EXPECT_FALSE(notice->superview()->isHidden());
  EXPECT_GE(notice->frame().origin.x, -notice->frame().size.width);
  harness.advance(ServerTipBar::kStep);
  EXPECT_TRUE(notice->superview()->isHidden()) << "250 steps of 0.04 s for a notice of 10 s";
}

// The notice reply is held back 0.5 s, so it arrives only after the close; nothing from it may
// appear.
TEST_F(WatchHistoryTest, ANoticeThatAnswersAfterTheCloseShowsNothing) {
  FakeBackend::Reply slow;
  slow.body = harness.server().encipher(R"({"status":200,"data":{"title":"late","sec":10}})");
  slow.delaySeconds = 0.5;
  harness.server().setReply("/vnotice.php", slow);
  open();
  ready(600);
  // The test closes only once the server has seen two requests, while the delayed reply is still
  // held.
  ASSERT_TRUE(harness.server().waitForRequests(2, kHangGuard));
  player->event_touch_close();
  // Had the request still been on, its reply has run by now.
  ASSERT_TRUE(harness.untilNoReplyIsOnItsWay());
  EXPECT_FALSE(find("late"));
}

}  // namespace

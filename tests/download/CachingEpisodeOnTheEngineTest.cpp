/*
 * Checks that an episode still being cached plays through FfmpegMediaEngine from the loopback
 * cache, beyond what was cached when playback began. ffmpeg makes a four-second HLS set that the
 * fake server serves with each segment delayed. Playback starts once the local playlist lists one
 * segment. The still-growing playlist must be treated as live, and the item must report exactly
 * one end, at the last frame, after the episode finishes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "CachedPlaybackFixture.h"
#include "download/LocalPlaylist.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/AVQueuePlayer.h"
#include "platform/media/engine/FfmpegMediaEngine.h"
#include "support/HangGuard.h"

namespace {

// Adds the source media and the cache address to the cached-playback fixture.
class CachingEpisodePlaybackTest : public CachedPlaybackTest {
 protected:
  // A real four-second presentation in one-second segments, 25 frames a second, in home/source.
  void makeSource() {
    // With -g 25 at 25 frames a second there is a keyframe every second, so -hls_time 1 cuts four
    // one-second segments, seg0.ts to seg3.ts.
    std::string output;
    EXPECT_EQ(ffmpeg({"-v", "error", "-f", "lavfi", "-i", "testsrc=duration=4:size=160x120:rate=25", "-c:v",
                      "mpeg2video", "-g", "25", "-f", "hls", "-hls_time", "1", "-hls_playlist_type", "vod",
                      "-hls_segment_filename", (source / "seg%d.ts").string(), (source / "index.m3u8").string()},
                     output),
              0)
        << output;
  }

  // The cache server's address for the episode's local playlist, under site "site" and number "1".
  std::string cachedUrl(const std::string& videoid) const {
    return "http://127.0.0.1:" + std::to_string(cache.listeningPort()) + "/site/" + videoid + "/1/playlist.m3u8";
  }
};

// What the player hears of an item: the end, and whether it failed.
struct EndWatch {
  // Counts rather than flags, so the test can require exactly one end and no failure.
  int playedToEnd = 0;
  int failed = 0;
};

TEST_F(CachingEpisodePlaybackTest, AnEpisodeStillCachingPlaysThroughTheEngineBeyondWhatWasCachedWhenItBegan) {
  // The site sends each segment after a second and a half, slower than it plays.
  makeSource();
  std::ifstream playlist(source / "index.m3u8");
  // The playlist is answered at once; only the segments are slowed.
  server.setText("/slow/index.m3u8", std::string(std::istreambuf_iterator<char>(playlist), {}));
  for (int index = 0; index < 4; ++index) {
    const auto name = "seg" + std::to_string(index) + ".ts";
    std::ifstream segment(source / name, std::ios::binary);
    // Each one-second segment arrives after 1.5 s, so caching falls behind playback and the player
    // must wait for segments added later.
    server.setReply("/slow/" + name, replyOf(std::string(std::istreambuf_iterator<char>(segment), {}), 200, 1.5));
  }
  const auto video = episode("caching", server.url("/slow/index.m3u8"));
  ASSERT_FALSE(addAndWait(video).error);
  // Play once the first segment is on disk.
  const auto cachedSegments = [&] {
    const auto text = LocalPlaylist::read(folderOf(*video)).value_or("");
    size_t count = 0;
    // Each EXTINF at the start of a line counts as one segment in the local playlist.
    for (size_t at = text.find("\n#EXTINF"); at != std::string::npos; at = text.find("\n#EXTINF", at + 1)) ++count;
    return count;
  };
  ASSERT_TRUE(pumpUntil([&] { return cachedSegments() >= 1; }));
  const auto cachedAtStart = cachedSegments();
  // If all four were cached already, playing past them would prove nothing about a growing
  // playlist.
  ASSERT_LT(cachedAtStart, 4u);

  // Installed before the item is made, so the item plays through the ffmpeg engine.
  MediaEngine::setCurrent(std::make_shared<FfmpegMediaEngine>());
  const auto item = AVPlayerItem::playerItemWithURL(MediaURL::URLWithString(cachedUrl("caching")));
  const auto watch = std::make_shared<EndWatch>();
  auto& center = NSNotificationCenter::defaultCenter();
  // Both observers are filtered to this item and share the one watch.
  center.addObserver(watch, AVPlayerItemDidPlayToEndTimeNotification, ObjectId(item.get()),
                     [](EndWatch& heard, const NSNotification&) { ++heard.playedToEnd; });
  center.addObserver(watch, AVPlayerItemFailedToPlayToEndTimeNotification, ObjectId(item.get()),
                     [](EndWatch& heard, const NSNotification&) { ++heard.failed; });
  const auto player = AVQueuePlayer::queuePlayerWithItems({item});
  player->play();
  // Status must leave Unknown before it can be checked as ReadyToPlay.
  ASSERT_TRUE(pumpUntil([&] { return item->status() != AVPlayerItemStatus::Unknown; }));
  ASSERT_EQ(item->status(), AVPlayerItemStatus::ReadyToPlay);
  EXPECT_TRUE(std::isnan(item->asset().duration().seconds())) << "a playlist still caching is live";

  // It plays past what was cached when it began, and ends once the episode is finished.
  ASSERT_TRUE(pumpUntil([&] { return watch->playedToEnd + watch->failed > 0; }, kHangGuard));
  EXPECT_TRUE(isFinished(*video));
  EXPECT_EQ(watch->playedToEnd, 1);
  EXPECT_EQ(watch->failed, 0);
  // Each cached segment is one second long, so a time past cachedAtStart seconds shows segments
  // cached after playback began were played.
  EXPECT_GT(item->currentTime().seconds(), static_cast<double>(cachedAtStart));
  // 100 frames at 25 a second: the last frame starts at 99 / 25 = 3.96 s.
  EXPECT_NEAR(item->currentTime().seconds(), 3.96, 0.001);
}

}  // namespace

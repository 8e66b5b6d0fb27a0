#include <gtest/gtest.h>

#include <chrono>

#include "PlayerFixture.h"
#include "core/store/PListHandle.h"
#include "download/CacheFolder.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/media/AVPlayerLayer.h"
#include "platform/media/engine/FfmpegMediaEngine.h"
#include "platform/net/LoopbackFileServer.h"
#include "play/WatchHistory.h"
#include "support/FfmpegTool.h"

namespace {

using PlayerOnTheEngineTest = PlayerTest;

// A cached episode, made by ffmpeg in the cache's layout, plays on the real engine through the
// player's own loopback server to its end, and the player closes.
TEST_F(PlayerOnTheEngineTest, ACachedEpisodePlaysToItsEndAndThePlayerCloses) {
  if (!FfmpegTool::installed()) GTEST_SKIP() << "ffmpeg is not installed (scripts/setup installs it)";
  const int port = useFreeLoopbackPort();
  ASSERT_NE(port, 0);
  const auto folder = CacheFolder::createEpisodeFolder("siteA", "t1", "1");
  ASSERT_TRUE(folder);
  const auto run = FfmpegTool::run(
      {"-v", "error", "-f", "lavfi", "-i", "testsrc=duration=2:size=160x120:rate=25", "-c:v", "libx264", "-g", "25",
       "-f", "hls", "-hls_time", "1", "-hls_playlist_type", "vod", "-hls_base_url",
       "http://127.0.0.1:" + std::to_string(port) + "/siteA/t1/1/", "-hls_segment_filename",
       (*folder / "seg%d.ts").string(), CacheFolder::playlistPath(*folder).string()},
      harness.home().root() / "ffmpeg.log");
  ASSERT_EQ(run.status, 0) << run.output;

  MediaEngine::setCurrent(std::make_shared<FfmpegMediaEngine>());
  player->visit.isLocal = true;
  player->visit.localCompleted = true;
  open();

  // Playback runs on the virtual clock; the engine decodes on its own thread in real time, and the
  // playback time stands still while no picture is due, so however far the clock runs ahead of a
  // slow decoder the episode still plays whole. The bound is real time.
  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  while (opener->calls.empty() && std::chrono::steady_clock::now() < deadline) {
    harness.advance(0.05);
    RunLoop::main().runUntil([&] { return !opener->calls.empty(); }, std::chrono::milliseconds(5));
  }
  ASSERT_EQ(opener->calls, std::vector<std::string>{"playCompleted"});
  EXPECT_NEAR(session().length(), 2, 0.1);
  // The picture the screen's surface shows last.
  std::optional<VideoFrame> last;
  for (const auto& layer : player->view()->layer()->sublayers()) {
    if (const auto video = std::dynamic_pointer_cast<AVPlayerLayer>(layer)) last = video->lastFrame();
  }
  ASSERT_TRUE(last);
  EXPECT_EQ(last->width, 160);
  EXPECT_NEAR(last->time, 1.96, 0.001);
  EXPECT_FALSE(session().httpServer()->isRunning());
  const auto history = PListHandle::getAllValues(WatchHistory::kFile, -1).value_or(Value::array());
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0]["isLocal"], true);
  EXPECT_EQ(history[0]["m3u8Url"], "http://127.0.0.1:" + std::to_string(port) + "/siteA/t1/1/playlist.m3u8");
}

}  // namespace

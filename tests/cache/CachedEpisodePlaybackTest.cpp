/*
 * Checks end to end that an episode downloaded into the cache plays to its end. ffmpeg makes a
 * real HLS stream, one loopback server serves it as the origin and another serves the cache
 * folder. Once the fixture's download finishes, the origin is stopped and the cached playlist is
 * decoded frame by frame, then the frames are counted.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "DownloadEngineFixture.h"
#include "core/context/AppSettings.h"
#include "platform/foundation/NSBundle.h"
#include "platform/net/LoopbackFileServer.h"
#include "support/ChildProcess.h"

namespace {

constexpr auto kToolLimit = std::chrono::seconds(60);
constexpr const char* kFfmpeg = "/usr/bin/ffmpeg";

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CachedEpisodePlaybackTest : public DownloadEngineTest {
 protected:
  // Runs ffmpeg with the arguments; its exit code, with its output kept for the failure message.
  std::optional<int> ffmpeg(const std::vector<std::string>& arguments, std::string& output) {
    std::vector<std::string> command = {kFfmpeg, "-nostdin", "-hide_banner"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto log = home.root() / "ffmpeg.log";
    // The child's output goes to the log file, which is read back whatever the exit status, for
    // the failure message.
    ChildProcess tool(command, log);
    const auto status = tool.wait(kToolLimit);
    output = readFile(log);
    return status;
  }

  // Plays the address to its end as a player would, decoding every frame; how many were decoded.
  std::optional<long> framesPlayed(const std::string& url) {
    std::string output;
    const auto status = ffmpeg({"-i", url, "-fps_mode", "passthrough", "-f", "null", "-"}, output);
    EXPECT_EQ(status, 0) << output;
    // The last progress line holds the total.
    const std::regex frames(R"(frame=\s*(\d+))");
    std::optional<long> last;
    for (std::sregex_iterator match(output.begin(), output.end(), frames), end; match != end; ++match) {
      last = std::stol((*match)[1].str());
    }
    return last;
  }
};

TEST_F(CachedEpisodePlaybackTest, FinishedEpisodePlaysFromTheCacheToTheEnd) {
  if (!std::filesystem::exists(kFfmpeg)) GTEST_SKIP() << "ffmpeg is not installed (scripts/setup installs it)";

  // A real four-second presentation in one-second segments, 25 frames a second.
  const auto source = home.root() / "source";
  std::filesystem::create_directories(source);
  std::string output;
  // Four seconds at 25 fps makes 100 frames. -g 25 puts a keyframe at each one-second segment
  // start, and the vod type ends the playlist.
  ASSERT_EQ(ffmpeg({"-v", "error", "-f", "lavfi", "-i", "testsrc=duration=4:size=160x120:rate=25", "-c:v",
                    "mpeg2video", "-g", "25", "-f", "hls", "-hls_time", "1", "-hls_playlist_type", "vod",
                    "-hls_segment_filename", (source / "seg%d.ts").string(), (source / "index.m3u8").string()},
                   output),
            0)
      << output;

  LoopbackFileServer origin;
  origin.setDocumentRoot(source);
  ASSERT_TRUE(origin.start());
  LoopbackFileServer cache;
  cache.setDocumentRoot(home.documents() / "http");
  ASSERT_TRUE(cache.start());
  // The local playlist names its segments on the cache server's port.
  NSBundle::setMainBundle(AppSettings::bundleWithSetting(*NSBundle::mainBundle(), AppSettings::kLoopbackPortKey,
                                                         Value(cache.listeningPort())));

  const std::string originUrl = "http://127.0.0.1:" + std::to_string(origin.listeningPort()) + "/index.m3u8";
  const auto video = episode("play", originUrl);
  ASSERT_FALSE(addAndWait(video).error);
  ASSERT_TRUE(pumpUntil([&] { return isFinished(*video); }));
  // With the origin stopped, playback can only come from the cache.
  origin.stop();

  const std::string cachedUrl =
      "http://127.0.0.1:" + std::to_string(cache.listeningPort()) + "/site/play/1/playlist.m3u8";
  // 4 s × 25 fps = 100 frames, so every segment was cached and playable.
  EXPECT_EQ(framesPlayed(cachedUrl), 100);
}

}  // namespace

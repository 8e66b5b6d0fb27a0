#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/AVPlayerLayer.h"
#include "platform/media/AVQueuePlayer.h"
#include "platform/media/engine/FfmpegMediaEngine.h"
#include "platform/media/engine/FfmpegPlayerItem.h"
#include "platform/net/LoopbackFileServer.h"
#include "support/FfmpegTool.h"
#include "support/ProcessReset.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;

// Three seconds of 160x120 pictures at 25 a second, with sound: 75 pictures.
constexpr double kSeconds = 3;
constexpr long kPictures = 75;
constexpr auto kPlayLimit = std::chrono::seconds(20);

// What the app would hear from one item and its player.
struct Watch {
  std::vector<AVPlayerItemStatus> statuses;
  int playedToEnd = 0;
  int failedToPlayToEnd = 0;
};

class FfmpegMediaEngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    media = new TempHome();
    const auto root = media->root();
    const std::vector<std::string> source = {"-v", "error", "-f", "lavfi", "-i",
                                             "testsrc=duration=3:size=160x120:rate=25", "-f", "lavfi", "-i",
                                             "sine=duration=3", "-c:v", "libx264", "-g", "25", "-c:a", "aac"};
    auto make = [&](std::vector<std::string> output) {
      auto arguments = source;
      arguments.insert(arguments.end(), output.begin(), output.end());
      const auto run = FfmpegTool::run(arguments, root / "ffmpeg.log");
      ASSERT_EQ(run.status, 0) << run.output;
    };
    fs::create_directories(root / "hls");
    make({(root / "episode.mp4").string()});
    make({"-f", "hls", "-hls_time", "1", "-hls_playlist_type", "vod", "-hls_segment_filename",
          (root / "hls" / "seg%d.ts").string(), (root / "hls" / "index.m3u8").string()});
  }
  static void TearDownTestSuite() {
    delete media;
    media = nullptr;
  }

  void SetUp() override {
    if (!FfmpegTool::installed()) GTEST_SKIP() << "ffmpeg is not installed (scripts/setup installs it)";
    Clock::setCurrent(nullptr);
    RunLoop::main().reset();
    MediaEngine::setCurrent(std::make_shared<FfmpegMediaEngine>());
    server.setDocumentRoot(media->root());
    ASSERT_TRUE(server.start());
  }
  void TearDown() override {
    player.reset();
    server.stop();
    RunLoop::main().reset();
  }

  std::string address(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server.listeningPort()) + "/" + path;
  }
  static fs::path file(const std::string& path) { return media->root() / path; }

  // A player of one item of the address, watched, not yet playing.
  std::shared_ptr<FfmpegPlayerItem> open(const MediaURL& url) {
    auto item = std::static_pointer_cast<FfmpegPlayerItem>(AVPlayerItem::playerItemWithURL(url));
    item->addStatusObserver(watch, [](Watch& heard, AVPlayerItem& changed) { heard.statuses.push_back(changed.status()); });
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(watch, AVPlayerItemDidPlayToEndTimeNotification, ObjectId(item.get()),
                       [](Watch& heard, const NSNotification&) { ++heard.playedToEnd; });
    center.addObserver(watch, AVPlayerItemFailedToPlayToEndTimeNotification, ObjectId(item.get()),
                       [](Watch& heard, const NSNotification&) { ++heard.failedToPlayToEnd; });
    player = AVQueuePlayer::queuePlayerWithItems({item});
    return item;
  }

  bool until(const std::function<bool()>& predicate) { return RunLoop::main().runUntil(predicate, kPlayLimit); }
  bool ended() const { return watch->playedToEnd + watch->failedToPlayToEnd > 0; }
  bool settled(const AVPlayerItem& item) const { return item.status() != AVPlayerItemStatus::Unknown; }

  static TempHome* media;
  ProcessReset reset;
  LoopbackFileServer server;
  std::shared_ptr<AVQueuePlayer> player;
  std::shared_ptr<Watch> watch = std::make_shared<Watch>();
};

TempHome* FfmpegMediaEngineTest::media = nullptr;

TEST_F(FfmpegMediaEngineTest, EachKindOfAddressOpensReportsItsLengthAndPlaysEveryPictureToTheEnd) {
  const std::vector<std::pair<std::string, MediaURL>> cases = {
      {"HLS over loopback", MediaURL::URLWithString(address("hls/index.m3u8"))},
      {"mp4 over loopback", MediaURL::URLWithString(address("episode.mp4"))},
      {"mp4 file", MediaURL::fileURLWithPath(file("episode.mp4").string())},
  };
  for (const auto& [name, url] : cases) {
    SCOPED_TRACE(name);
    watch = std::make_shared<Watch>();
    std::optional<double> duration;
    std::atomic<bool> durationHeard{false};
    const auto item = open(url);
    item->asset().loadValuesAsynchronouslyForKeys({"duration"}, [&] {
      duration = item->asset().duration().seconds();
      durationHeard = true;
    });
    player->play();
    ASSERT_TRUE(until([&] { return ended(); }));

    EXPECT_TRUE(durationHeard);
    ASSERT_TRUE(duration);
    EXPECT_NEAR(*duration, kSeconds, 0.1);
    EXPECT_EQ(watch->statuses, std::vector<AVPlayerItemStatus>{AVPlayerItemStatus::ReadyToPlay});
    EXPECT_EQ(watch->playedToEnd, 1);
    EXPECT_EQ(watch->failedToPlayToEnd, 0);
    EXPECT_EQ(item->framesShown(), kPictures);
    ASSERT_TRUE(item->lastFrame());
    EXPECT_EQ(item->lastFrame()->width, 160);
    EXPECT_EQ(item->lastFrame()->height, 120);
    EXPECT_NEAR(item->currentTime().seconds(), kSeconds - 0.04, 0.001);
    EXPECT_EQ(player->currentItem(), nullptr) << "the queue moved on after its only item";
  }
}

TEST_F(FfmpegMediaEngineTest, TheDurationCompletesOnTheWorkerAndReadinessOnTheMainLoop) {
  std::thread::id durationThread;
  std::atomic<bool> heard{false};
  const auto item = open(MediaURL::URLWithString(address("hls/index.m3u8")));
  item->asset().loadValuesAsynchronouslyForKeys({"duration"}, [&] {
    durationThread = std::this_thread::get_id();
    heard = true;
  });
  ASSERT_TRUE(until([&] { return heard && settled(*item); }));
  EXPECT_NE(durationThread, std::this_thread::get_id());
  EXPECT_EQ(item->status(), AVPlayerItemStatus::ReadyToPlay);
  // Nothing plays before play(): the first picture waits.
  EXPECT_EQ(item->currentTime().seconds(), 0);
  EXPECT_EQ(item->framesShown(), 1);
}

TEST_F(FfmpegMediaEngineTest, ASeekLandsOnItsSecondAndASupersededOneDoesNotFinish) {
  for (const auto& path : {"hls/index.m3u8", "episode.mp4"}) {
    SCOPED_TRACE(path);
    const auto item = open(MediaURL::URLWithString(address(path)));
    ASSERT_TRUE(until([&] { return settled(*item); }));
    std::optional<bool> first;
    std::optional<bool> second;
    player->seekToTime(CMTime::make(1, 1), [&](bool finished) { first = finished; });
    player->seekToTime(CMTime::make(2, 1), [&](bool finished) { second = finished; });
    ASSERT_TRUE(until([&] { return first && second; }));
    EXPECT_EQ(first, false);
    EXPECT_EQ(second, true);
    EXPECT_NEAR(player->currentTime().seconds(), 2, 0.001);
    ASSERT_TRUE(item->lastFrame());
    EXPECT_NEAR(item->lastFrame()->time, 2, 0.001) << "the picture on the second is shown";

    // Playing on from there shows the last second's pictures and ends once.
    player->play();
    ASSERT_TRUE(until([&] { return ended(); }));
    EXPECT_EQ(watch->playedToEnd, 1);
    EXPECT_NEAR(item->lastFrame()->time, kSeconds - 0.04, 0.001);
    watch = std::make_shared<Watch>();
  }
}

TEST_F(FfmpegMediaEngineTest, AMissingAddressFailsToOpen) {
  for (const auto& url : {MediaURL::URLWithString(address("none/index.m3u8")),
                          MediaURL::fileURLWithPath(file("none.mp4").string())}) {
    SCOPED_TRACE(url.address());
    watch = std::make_shared<Watch>();
    const auto item = open(url);
    player->play();
    ASSERT_TRUE(until([&] { return settled(*item); }));
    EXPECT_EQ(item->status(), AVPlayerItemStatus::Failed);
    ASSERT_TRUE(item->error());
    EXPECT_EQ(item->asset().statusOfValueForKey("duration"), AVKeyValueStatus::Failed);
  }
}

TEST_F(FfmpegMediaEngineTest, ATruncatedSegmentOrFileEndsInAFailureNotAnEnd) {
  // Copies of the set with its middle segment, or its last, cut to a few packets; and a cut mp4.
  const auto cut = [&](const std::string& folder, const std::string& segment) {
    fs::create_directories(file(folder));
    for (const auto& entry : fs::directory_iterator(file("hls"))) {
      fs::copy_file(entry.path(), file(folder) / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
    fs::resize_file(file(folder) / segment, 188 * 20);
  };
  cut("middle", "seg1.ts");
  cut("last", "seg2.ts");
  fs::copy_file(file("episode.mp4"), file("cut.mp4"), fs::copy_options::overwrite_existing);
  fs::resize_file(file("cut.mp4"), fs::file_size(file("cut.mp4")) / 2);

  for (const auto& path : {"middle/index.m3u8", "last/index.m3u8", "cut.mp4"}) {
    SCOPED_TRACE(path);
    watch = std::make_shared<Watch>();
    const auto item = open(MediaURL::URLWithString(address(path)));
    player->play();
    ASSERT_TRUE(until([&] { return ended() || item->status() == AVPlayerItemStatus::Failed; }));
    EXPECT_EQ(watch->playedToEnd, 0);
    EXPECT_TRUE(item->status() == AVPlayerItemStatus::Failed || watch->failedToPlayToEnd == 1);
  }
}

TEST_F(FfmpegMediaEngineTest, APlaylistWithoutAnEndTagIsLiveAndPlaysAsItGrows) {
  // The set's first segment alone, as a cache still writing it would serve it.
  const auto folder = file("growing");
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(file("hls"))) {
    fs::copy_file(entry.path(), folder / entry.path().filename(), fs::copy_options::overwrite_existing);
  }
  const auto writePlaylist = [&](int segments, bool ended) {
    std::ofstream out(folder / "index.m3u8.tmp");
    out << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n";
    for (int index = 0; index < segments; ++index) out << "#EXTINF:1.000000,\nseg" << index << ".ts\n";
    if (ended) out << "#EXT-X-ENDLIST\n";
    out.close();
    fs::rename(folder / "index.m3u8.tmp", folder / "index.m3u8");
  };
  writePlaylist(1, false);

  std::atomic<bool> heard{false};
  const auto item = open(MediaURL::URLWithString(address("growing/index.m3u8")));
  item->asset().loadValuesAsynchronouslyForKeys({"duration"}, [&] { heard = true; });
  player->play();
  ASSERT_TRUE(until([&] { return heard && settled(*item); }));
  EXPECT_TRUE(std::isnan(item->asset().duration().seconds()));

  // Playback waits at the edge of what is there, then goes on as segments are added.
  ASSERT_TRUE(until([&] { return item->currentTime().seconds() > 0.5; }));
  writePlaylist(2, false);
  ASSERT_TRUE(until([&] { return item->currentTime().seconds() > 1.5; }));
  writePlaylist(3, true);
  ASSERT_TRUE(until([&] { return ended(); }));
  EXPECT_EQ(watch->playedToEnd, 1);
  EXPECT_EQ(item->framesShown(), kPictures);
}

TEST_F(FfmpegMediaEngineTest, TheLayerShowsTheLastPictureOfThePlayer) {
  const auto item = open(MediaURL::URLWithString(address("episode.mp4")));
  const auto layer = AVPlayerLayer::playerLayerWithPlayer(player);
  ASSERT_TRUE(until([&] { return settled(*item); }));
  ASSERT_TRUE(layer->lastFrame());
  EXPECT_EQ(layer->lastFrame()->time, 0);
  EXPECT_EQ(layer->lastFrame()->width, 160);
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/media/AVPlayerLayer.h"
#include "platform/media/MPMusicPlayerController.h"
#include "platform/media/AVQueuePlayer.h"
#include "platform/media/engine/FfmpegMediaEngine.h"
#include "platform/media/engine/FfmpegPlayerItem.h"
#include "platform/media/engine/FfmpegStream.h"
#include "platform/media/engine/FrameReader.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/LoopbackFileServer.h"
#include "platform/ui/ScreenRefresher.h"
#include "platform/ui/UIWindow.h"
#include "support/FakeHttpServer.h"
#include "support/FfmpegTool.h"
#include "support/HangGuard.h"
#include "support/LogCapture.h"
#include "support/ProcessReset.h"
#include "support/RefusingPort.h"
#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"
#include "support/VirtualTime.h"
#include "support/WindowPicture.h"

namespace {

namespace fs = std::filesystem;

// Three seconds of 160x120 pictures at 25 a second, with sound: 75 pictures.
constexpr double kSeconds = 3;
constexpr long kPictures = 75;

// What the sink wrote: its header's sizes and the left channel, in -1..1 at 48 kHz.
struct HeardSound {
  static constexpr double kRate = 48'000;

  bool sizesRight = false;
  std::vector<double> left;

  static HeardSound read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    HeardSound heard;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0) return heard;
    const auto word = [&](size_t at) {
      uint32_t value = 0;
      for (size_t index = 0; index < 4; ++index) value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + index])) << (8 * index);
      return value;
    };
    heard.sizesRight = word(4) == bytes.size() - 8 && word(40) == bytes.size() - 44;
    for (size_t at = 44; at + 4 <= bytes.size(); at += 4) {
      const auto sample = static_cast<int16_t>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
      heard.left.push_back(sample / 32768.0);
    }
    return heard;
  }

  double seconds() const { return static_cast<double>(left.size()) / kRate; }
  // The samples between the two times, in seconds.
  std::vector<double> between(double from, double to) const {
    const auto first = std::min(left.size(), static_cast<size_t>(from * kRate));
    const auto last = std::min(left.size(), static_cast<size_t>(to * kRate));
    return {left.begin() + static_cast<std::ptrdiff_t>(first), left.begin() + static_cast<std::ptrdiff_t>(std::max(first, last))};
  }
  // The pitch by rising zero crossings.
  static double pitch(const std::vector<double>& samples) {
    long rises = 0;
    for (size_t index = 1; index < samples.size(); ++index) rises += samples[index - 1] < 0 && samples[index] >= 0;
    return samples.empty() ? 0 : rises / (static_cast<double>(samples.size()) / kRate);
  }
  static double peak(const std::vector<double>& samples) {
    double highest = 0;
    for (const double sample : samples) highest = std::max(highest, std::abs(sample));
    return highest;
  }
  // Where sound starts after at least `quiet` seconds below a quarter of the loudest sample.
  std::vector<double> onsets(double quiet) const {
    const double threshold = peak(left) / 4;
    std::vector<double> found;
    size_t lastLoud = 0;
    bool any = false;
    for (size_t index = 0; index < left.size(); ++index) {
      if (std::abs(left[index]) < threshold) continue;
      if (!any || static_cast<double>(index - lastLoud) / kRate >= quiet) found.push_back(static_cast<double>(index) / kRate);
      any = true;
      lastLoud = index;
    }
    return found;
  }
};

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
    // Pictures (160x120 at 25 a second unless given) and sound, of that many seconds.
    const auto pictures = [](int seconds, const std::string& size = "160x120") {
      return std::vector<std::string>{"-f", "lavfi", "-i",
                                      "testsrc=duration=" + std::to_string(seconds) + ":size=" + size + ":rate=25"};
    };
    const auto sound = [](int seconds) {
      return std::vector<std::string>{"-f", "lavfi", "-i", "sine=duration=" + std::to_string(seconds)};
    };
    const std::vector<std::string> h264 = {"-c:v", "libx264", "-g", "25"};
    const auto hls = [&](const std::string& folder) {
      fs::create_directories(root / folder);
      return std::vector<std::string>{"-f", "hls", "-hls_time", "1", "-hls_playlist_type", "vod",
                                      "-hls_segment_filename", (root / folder / "seg%d.ts").string(),
                                      (root / folder / "index.m3u8").string()};
    };
    const auto make = [&](std::initializer_list<std::vector<std::string>> parts) {
      std::vector<std::string> arguments = {"-v", "error", "-y"};
      for (const auto& part : parts) arguments.insert(arguments.end(), part.begin(), part.end());
      const auto run = FfmpegTool::run(arguments, root / "ffmpeg.log");
      ASSERT_EQ(run.status, 0) << run.output;
    };
    // A master whose one variant holds the pictures alone (in "0/") and names a rendition of the
    // sound (in "1/"), both cut from one recording.
    const auto apart = [&](const std::string& folder) {
      return std::vector<std::string>{"-map", "0:v", "-map", "1:a", "-f", "hls", "-hls_time", "1",
                                      "-hls_playlist_type", "vod", "-master_pl_name", "master.m3u8",
                                      "-var_stream_map", "v:0,agroup:aud a:0,agroup:aud,default:yes",
                                      "-hls_segment_filename", (root / folder / "%v" / "seg%d.ts").string(),
                                      (root / folder / "%v" / "index.m3u8").string()};
    };
    const std::vector<std::string> aac = {"-c:a", "aac"};
    make({pictures(3), sound(3), h264, aac, {(root / "episode.mp4").string()}});
    make({pictures(3), sound(3), h264, aac, apart("apart")});
    make({pictures(3), sound(3), h264, aac, hls("hls")});
    make({pictures(2, "320x240"), sound(2), h264, aac, hls("large")});
    make({sound(3), aac, hls("sound")});
    make({sound(3), aac, {(root / "sound.m4a").string()}});
    // Healthy streams with uneven timing: a 2 s still picture, sound outlasting the pictures, and
    // pictures starting a second after the sound.
    make({pictures(4), sound(4), h264, aac, {"-vf", "select='lt(t,1)+gte(t,3)'", "-fps_mode", "vfr"},
          {(root / "still.mp4").string()}});
    make({pictures(2), sound(3), h264, aac, {(root / "longsound.mp4").string()}});
    make({{"-itsoffset", "1"}, pictures(2), sound(3), h264, aac, {"-fps_mode", "passthrough"},
          {(root / "late.mp4").string()}});
    // Two pieces whose timestamps restart, the first from 10 s on, as joined pieces of an episode are.
    fs::create_directories(root / "joined");
    make({pictures(1), h264, {"-output_ts_offset", "10", (root / "joined" / "first.ts").string()}});
    make({pictures(1), h264, {(root / "joined" / "second.ts").string()}});
    // A flash of white and a beep at the start of every second; in the second clip the sound starts a
    // second after the pictures.
    const auto flashes = std::vector<std::string>{
        "-f", "lavfi", "-i",
        "color=c=black:size=64x48:rate=25:duration=4,drawbox=c=white:t=fill:enable=lt(mod(t\\,1)\\,0.04)"};
    const auto beeps = [](int seconds) {
      return std::vector<std::string>{"-f", "lavfi", "-i",
                                      "sine=f=1000:sample_rate=48000:samples_per_frame=480:duration=" +
                                          std::to_string(seconds) + ",volume=if(lt(mod(t\\,1)\\,0.1)\\,1\\,0):eval=frame"};
    };
    make({flashes, beeps(4), h264, aac, {(root / "beeps.mp4").string()}});
    make({flashes, beeps(4), h264, aac, apart("beeps-apart")});
    // Red for two seconds, then blue.
    make({{"-f", "lavfi", "-i", "color=c=red:size=160x120:rate=25:duration=4,drawbox=c=blue:t=fill:enable=gte(t\\,2)"},
          sound(4), h264, aac, {(root / "colours.mp4").string()}});
    make({flashes, {"-itsoffset", "1"}, beeps(3), h264, aac, {(root / "latebeeps.mp4").string()}});
    // Sound that starts three seconds into larger pictures, so that it lies seconds of pictures on
    // in the file.
    make({pictures(4, "640x360"), {"-itsoffset", "3"}, sound(1), h264, aac, {(root / "soundlater.ts").string()}});
    // Uncompressed sound at a low rate, whose resampling to 48 kHz holds back milliseconds.
    make({pictures(2), {"-f", "lavfi", "-i", "sine=sample_rate=4000:duration=2"}, h264, {"-c:a", "pcm_s16le"},
          {(root / "pcm.mkv").string()}});
    // Four coloured quarters, stored on their side as phones record, with the matrix that stands
    // them up; ffmpeg's own first picture of each, turned as ffmpeg turns it, is the reference.
    make({{"-f", "lavfi", "-i",
           "color=c=red:size=160x120:rate=25:duration=1,drawbox=x=80:y=0:w=80:h=60:c=blue:t=fill,"
           "drawbox=x=0:y=60:w=80:h=60:c=green:t=fill,drawbox=x=80:y=60:w=80:h=60:c=white:t=fill"},
          h264, {(root / "upright.mp4").string()}});
    for (const char* degrees : {"0", "90", "180", "270"}) {
      const auto turned = (root / ("turned" + std::string(degrees) + ".mp4")).string();
      make({{"-i", (root / "upright.mp4").string(), "-c", "copy", "-metadata:s:v:0", std::string("rotate=") + degrees,
             turned}});
      make({{"-i", turned, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24",
             (root / ("turned" + std::string(degrees) + ".rgb")).string()}});
    }
    // The same mirrored: its track's matrix, after 40 bytes of the track header, starts with -1.
    std::string mirrored = contents("upright.mp4");
    const auto header = mirrored.find("tkhd");
    ASSERT_NE(header, std::string::npos);
    mirrored.replace(header + 4 + 40, 4, std::string("\xff\xff\x00\x00", 4));
    writeText("mirrored.mp4", mirrored);
    // Masters of the pictures apart whose rendition of the sound is none, or cannot be played.
    writeText("inside.m3u8", masterWithSound("", "hls/index.m3u8"));
    writeText("notmedia.txt", "no media here\n");
    for (const auto& [name, uri] : soundFailures()) writeText(name, masterWithSound(uri, "apart/0/index.m3u8"));
    // The episode with its index before its pictures.
    make({{"-i", (root / "episode.mp4").string(), "-c", "copy", "-movflags", "+faststart"}, {(root / "indexfirst.mp4").string()}});
    // The three seconds as one file that its playlist cuts into byte ranges.
    fs::create_directories(root / "ranges");
    make({pictures(3), sound(3), h264, aac,
          {"-f", "hls", "-hls_time", "1", "-hls_playlist_type", "vod", "-hls_flags", "single_file",
           (root / "ranges" / "index.m3u8").string()}});
    // Two seconds at 60 pictures a second, and three at 30 then 60 (60 pictures each way).
    make({{"-f", "lavfi", "-i", "testsrc=duration=2:size=160x120:rate=60"}, h264, {(root / "sixty.mp4").string()}});
    make({{"-f", "lavfi", "-i", "testsrc=duration=3:size=160x120:rate=60", "-vf", "select='gte(t\\,2)+not(mod(n\\,2))'",
           "-fps_mode", "vfr"},
          h264, {(root / "thirty-sixty.mp4").string()}});
    // Two PNG pictures of 16x16, a second each: a picture-size bomb once its sizes are rewritten.
    make({{"-f", "lavfi", "-i", "color=c=red:size=16x16:rate=1:duration=2", "-c:v", "png"},
          {(root / "pictures.mov").string()}});
  }
  static void TearDownTestSuite() {
    delete media;
    media = nullptr;
  }

  void SetUp() override {
    if (!FfmpegTool::installed()) GTEST_SKIP() << "ffmpeg is not installed (scripts/setup installs it)";
    Clock::setCurrent(nullptr);
    RunLoop::main().reset();
    listen(::testing::UnitTest::GetInstance()->current_test_info()->name());
    server.setDocumentRoot(media->root());
    ASSERT_TRUE(server.start());
  }
  void TearDown() override {
    layer.reset();
    player.reset();
    server.stop();
    RunLoop::main().reset();
  }

  // A new engine, whose sound goes to a WAV file of that name.
  fs::path listen(const std::string& name) {
    const auto heard = media->root() / (name + ".wav");
    environment.set("VIDEOAPP_AUDIO_OUT", heard.c_str());
    MediaEngine::setCurrent(std::make_shared<FfmpegMediaEngine>());
    return heard;
  }

  std::string address(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server.listeningPort()) + "/" + path;
  }
  static fs::path file(const std::string& path) { return media->root() / path; }
  static std::string contents(const std::string& path) {
    std::ifstream in(file(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(file(path), std::ios::binary | std::ios::trunc);
    out << text;
  }
  // A copy of a generated set, to change.
  static void copyFolder(const std::string& from, const std::string& to) {
    fs::create_directories(file(to));
    for (const auto& entry : fs::directory_iterator(file(from))) {
      fs::copy_file(entry.path(), file(to) / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
  }
  // A master of one variant, whose sound group has one rendition, of that address (none: the
  // variant holds the sound).
  static std::string masterWithSound(const std::string& uri, const std::string& variant) {
    return "#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"main\",DEFAULT=YES" +
           (uri.empty() ? "" : ",URI=\"" + uri + "\"") + "\n#EXT-X-STREAM-INF:BANDWIDTH=800000,AUDIO=\"aud\"\n" + variant + "\n";
  }
  // Masters whose sound rendition cannot be played, by name, and the rendition's address.
  static std::vector<std::pair<std::string, std::string>> soundFailures() {
    return {{"sound-missing.m3u8", "apart/none/index.m3u8"},
            {"sound-notmedia.m3u8", "notmedia.txt"},
            {"sound-pictures.m3u8", "apart/0/index.m3u8"},
            {"sound-refused.m3u8", "file:///etc/hostname"}};
  }
  // A media playlist of the segments, each `seconds` long by its EXTINF line.
  static std::string playlist(const std::vector<std::string>& segments, bool ended, double seconds = 1) {
    std::string text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n";
    for (const auto& segment : segments) {
      text += segment == "break" ? "#EXT-X-DISCONTINUITY\n" : "#EXTINF:" + std::to_string(seconds) + ",\n" + segment + "\n";
    }
    return ended ? text + "#EXT-X-ENDLIST\n" : text;
  }
  static StubHttpServer::Reply replyOf(std::string body) {
    StubHttpServer::Reply reply;
    reply.body = std::move(body);
    return reply;
  }
  // Every file of the folder, served by the backend at "/<folder>/<name>".
  static void serve(FakeHttpServer& backend, const std::string& folder) {
    for (const auto& entry : fs::directory_iterator(file(folder))) {
      const auto name = entry.path().filename().string();
      backend.setReply("/" + folder + "/" + name, replyOf(contents(folder + "/" + name)));
    }
  }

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

  // The item of the path on the server, played from its start until it ends or fails.
  std::shared_ptr<FfmpegPlayerItem> playThrough(const std::string& path) {
    auto item = open(MediaURL::URLWithString(address(path)));
    player->play();
    EXPECT_TRUE(until([&] { return ended() || item->status() == AVPlayerItemStatus::Failed; }));
    EXPECT_EQ(watch->playedToEnd, 1);
    return item;
  }

  // The clips' sound is lavfi's sine, 440 Hz. Returns its loudness.
  static double expectTone(const HeardSound& heard, double seconds) {
    EXPECT_TRUE(heard.sizesRight) << "the header's sizes";
    EXPECT_NEAR(heard.seconds(), seconds, 0.1);
    const auto middle = heard.between(0.2, heard.seconds() - 0.2);
    EXPECT_NEAR(HeardSound::pitch(middle), 440, 5);
    return HeardSound::peak(middle);
  }

  bool until(const std::function<bool()>& predicate) { return RunLoop::main().runUntil(predicate, kHangGuard); }

  // Where on the sound's time line the flash of each whole second of the flashing clips (0 to 3)
  // was shown ("at") or drawn ("drawn at"), by the picture log.
  static std::vector<std::optional<double>> flashesShown(const LogCapture& log, const char* how) {
    const std::string pattern = std::string("picture %lf ") + how + " sound %lf%n";
    std::vector<std::optional<double>> flashes(4);
    for (const auto& line : log.lines()) {
      double picture = 0;
      double shownAt = 0;
      int read = 0;
      if (std::sscanf(line.c_str(), pattern.c_str(), &picture, &shownAt, &read) != 2 || read != static_cast<int>(line.size())) continue;
      const auto second = std::lround(picture);
      if (std::abs(picture - second) < 0.001 && second >= 0 && second < 4) flashes[second] = shownAt;
    }
    return flashes;
  }

  // The player's layer filling a window of that size in points.
  std::shared_ptr<UIWindow> showPlayer(CGSize size) {
    auto window = UIWindow::create(CGRect{{0, 0}, size});
    layer = AVPlayerLayer::playerLayerWithPlayer(player);
    layer->setFrame(CGRect{{0, 0}, size});
    window->layer()->addSublayer(layer);
    return window;
  }
  // Until the layer's surface has the picture of that time (or a later one) made for it.
  bool untilDrawable(double time) {
    return until([&] {
      const auto picture = player->picture();
      return picture && picture->time >= time - 0.001 && picture->surface == layer->surface();
    });
  }
  bool ended() const { return watch->playedToEnd + watch->failedToPlayToEnd > 0; }
  bool settled(const AVPlayerItem& item) const { return item.status() != AVPlayerItemStatus::Unknown; }

  static TempHome* media;
  ProcessReset reset;
  ScopedEnvironment environment;
  LoopbackFileServer server;
  std::shared_ptr<AVQueuePlayer> player;
  std::shared_ptr<AVPlayerLayer> layer;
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
    EXPECT_EQ(item->framesShown() + item->framesDropped(), kPictures);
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

TEST_F(FfmpegMediaEngineTest, AMissingSegmentOrACutFileEndsInAFailureNotAnEnd) {
  // Copies of the set without its middle segment, or its last; and an mp4 cut in half.
  copyFolder("hls", "middle");
  fs::remove(file("middle/seg1.ts"));
  copyFolder("hls", "last");
  fs::remove(file("last/seg2.ts"));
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

TEST_F(FfmpegMediaEngineTest, APlaylistWithoutAnEndTagIsLiveAndPlaysAndIsLongAsItGrows) {
  // The set's first segment alone, as a cache still writing it would serve it: the others are
  // listed withheld, and the end tag comes with the last.
  const auto folder = file("growing");
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(file("hls"))) {
    fs::copy_file(entry.path(), folder / entry.path().filename(), fs::copy_options::overwrite_existing);
  }
  const auto writePlaylist = [&](int written) {
    std::ofstream out(folder / "index.m3u8.tmp");
    out << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n";
    for (int index = 0; index < 3; ++index) {
      if (index < written) {
        out << "#EXTINF:1.000000,\nseg" << index << ".ts\n";
      } else {
        out << "#PENDING" << index << "#EXTINF:1.000000,\n#" << index << "\n";
      }
    }
    if (written == 3) out << "#EXT-X-ENDLIST\n";
    out.close();
    fs::rename(folder / "index.m3u8.tmp", folder / "index.m3u8");
  };
  writePlaylist(1);

  std::atomic<bool> heard{false};
  const auto item = open(MediaURL::URLWithString(address("growing/index.m3u8")));
  item->asset().loadValuesAsynchronouslyForKeys({"duration"}, [&] { heard = true; });
  const auto lengths = std::make_shared<std::vector<double>>();
  item->addDurationObserver(
      lengths, [](std::vector<double>& told, AVPlayerItem& changed) { told.push_back(changed.duration().seconds()); });
  player->play();
  ASSERT_TRUE(until([&] { return heard && settled(*item); }));
  EXPECT_TRUE(std::isnan(item->asset().duration().seconds()));
  EXPECT_EQ(item->duration().seconds(), 1) << "the segments there so far";

  // Playback waits at the edge of what is there, then goes on as segments are added; the item's
  // duration follows the playlist as the engine reads it again while it plays.
  ASSERT_TRUE(until([&] { return item->currentTime().seconds() > 0.5; }));
  writePlaylist(2);
  ASSERT_TRUE(until([&] { return item->duration().seconds() == 2; }));
  ASSERT_TRUE(until([&] { return item->currentTime().seconds() > 1.5; }));
  writePlaylist(3);
  ASSERT_TRUE(until([&] { return ended(); }));
  EXPECT_EQ(watch->playedToEnd, 1);
  EXPECT_EQ(item->framesShown() + item->framesDropped(), kPictures);
  EXPECT_EQ(*lengths, (std::vector<double>{1, 2, 3}));
}

TEST_F(FfmpegMediaEngineTest, APlaylistWhoseLinesGiveNoLengthIsAsLongAsItsMedia) {
  // The set's own segments, each listed with a length of 0 or below.
  copyFolder("hls", "nolength");
  std::string text = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n";
  for (const auto& [segment, length] : {std::pair{"seg0.ts", "0"}, {"seg1.ts", "-1"}, {"seg2.ts", "0.0"}}) {
    text += std::string("#EXTINF:") + length + ",\n" + segment + "\n";
  }
  writeText("nolength/index.m3u8", text + "#EXT-X-ENDLIST\n");

  const auto item = open(MediaURL::URLWithString(address("nolength/index.m3u8")));
  ASSERT_TRUE(until([&] { return settled(*item); }));
  ASSERT_EQ(item->status(), AVPlayerItemStatus::ReadyToPlay);
  EXPECT_NEAR(item->duration().seconds(), kSeconds, 0.1);
  EXPECT_NEAR(item->asset().duration().seconds(), kSeconds, 0.1);
}

TEST_F(FfmpegMediaEngineTest, TheLayerShowsTheLastPictureOfThePlayer) {
  const auto item = open(MediaURL::URLWithString(address("episode.mp4")));
  layer = AVPlayerLayer::playerLayerWithPlayer(player);
  ASSERT_TRUE(until([&] { return settled(*item); }));
  ASSERT_TRUE(layer->lastFrame());
  EXPECT_EQ(layer->lastFrame()->time, 0);
  EXPECT_EQ(layer->lastFrame()->width, 160);
}

TEST_F(FfmpegMediaEngineTest, TheLayerDrawsTheClipsBarsFittedBetweenBlackBars) {
  const auto item = open(MediaURL::fileURLWithPath(file("episode.mp4").string()));
  const auto window = showPlayer({400, 200});
  ASSERT_TRUE(until([&] { return settled(*item); }));
  player->seekToTime(CMTime::make(2, 1), nullptr);
  ASSERT_TRUE(untilDrawable(2));
  const WindowPicture picture(window);
  // The 4:3 picture is 266.7 points wide in the middle of 400. testsrc's bars are eighths of its
  // width; near its top they run black, red, magenta, blue, yellow, green, cyan, white.
  const auto inPicture = [](double across, double down) { return CGPoint{400.0 / 6 + across * 800.0 / 3, down * 200}; };
  struct Bar {
    const char* name;
    int eighth;
    int red, green, blue;
  };
  for (const auto& bar : {Bar{"red", 1, 255, 0, 0}, Bar{"blue", 3, 0, 0, 255}, Bar{"yellow", 4, 255, 255, 0},
                          Bar{"green", 5, 0, 255, 0}}) {
    const auto pixel = picture.at(inPicture((bar.eighth + 0.5) / 8, 0.03));
    EXPECT_TRUE(pixel.near(bar.red, bar.green, bar.blue, 60))
        << bar.name << ": " << pixel.red << "," << pixel.green << "," << pixel.blue;
  }
  for (const double x : {2.0, 60.0, 340.0, 398.0}) {
    EXPECT_TRUE(picture.at({x, 100}).near(0, 0, 0, 4)) << "the bar at " << x;
  }
  EXPECT_EQ(layer->surface(), (PictureSurface{800, 400, PictureSurface::Fit::Aspect}));
}

TEST_F(FfmpegMediaEngineTest, APictureIsTurnedAsItsRecordingSaysBeforeItIsFitted) {
  struct Case {
    const char* path;
    const char* reference;  // ffmpeg's picture, turned, of `width` by `height`
    int width, height;
    bool mirrored;  // the reference is read across
  };
  for (const auto& turned : {Case{"turned90.mp4", "turned90.rgb", 120, 160, false},
                             Case{"turned180.mp4", "turned180.rgb", 160, 120, false},
                             Case{"turned270.mp4", "turned270.rgb", 120, 160, false},
                             Case{"mirrored.mp4", "turned0.rgb", 160, 120, true}}) {
    SCOPED_TRACE(turned.path);
    watch = std::make_shared<Watch>();
    const auto item = open(MediaURL::fileURLWithPath(file(turned.path).string()));
    const auto window = showPlayer({160, 120});
    ASSERT_TRUE(untilDrawable(0));
    ASSERT_TRUE(item->lastFrame());
    EXPECT_EQ(item->lastFrame()->width, turned.width) << "the size shown is the turned one";
    EXPECT_EQ(item->lastFrame()->height, turned.height);
    const std::string reference = contents(turned.reference);
    ASSERT_EQ(reference.size(), static_cast<size_t>(turned.width * turned.height * 3));
    // The turned shape fitted into the window, as large as it goes.
    const double scale = std::min(160.0 / turned.width, 120.0 / turned.height);
    const double left = (160 - turned.width * scale) / 2;
    const double top = (120 - turned.height * scale) / 2;
    const WindowPicture picture(window);
    for (const double across : {0.25, 0.75}) {
      for (const double down : {0.25, 0.75}) {
        const int x = static_cast<int>((turned.mirrored ? 1 - across : across) * turned.width);
        const int y = static_cast<int>(down * turned.height);
        const auto* expected = reinterpret_cast<const unsigned char*>(&reference[(static_cast<size_t>(y) * turned.width + x) * 3]);
        const auto pixel = picture.at({left + across * turned.width * scale, top + down * turned.height * scale});
        EXPECT_TRUE(pixel.near(expected[0], expected[1], expected[2], 40))
            << across << "," << down << ": " << pixel.red << "," << pixel.green << "," << pixel.blue;
      }
    }
  }
}

TEST_F(FfmpegMediaEngineTest, EveryPictureOfAFastOrVaryingRateIsShownAtItsTime) {
  for (const char* path : {"sixty.mp4", "thirty-sixty.mp4"}) {
    SCOPED_TRACE(path);
    // Without sound the pictures follow the player's clock: each tick hands on exactly its span.
    VirtualTime time;
    watch = std::make_shared<Watch>();
    const auto item = open(MediaURL::fileURLWithPath(file(path).string()));
    ASSERT_TRUE(until([&] { return settled(*item); }));
    player->play();
    // A clock that waits for a picture not decoded yet loses nothing: the test may outrun the reader.
    ASSERT_TRUE(until([&] {
      if (!ended()) time.loop().advance(1.0 / 240);
      return ended();
    }));
    EXPECT_EQ(watch->playedToEnd, 1);
    EXPECT_EQ(item->framesShown(), 120);
    EXPECT_EQ(item->framesDropped(), 0);
  }
}

TEST_F(FfmpegMediaEngineTest, PicturesAreDecodedOnSeveralThreadsWhereTheMachineHasTheCores) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core";
  const auto threads = [] {
    return std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator());
  };
  std::string error;
  const StreamAccess access{true, ""};
  const auto before = threads();
  auto stream = FfmpegStream::open(access.inputName(file("episode.mp4").string()), access, {}, nullptr, error);
  ASSERT_TRUE(stream) << error;
  VideoFrame frame;
  ASSERT_EQ(stream->next(frame, error), FfmpegStream::Result::Frame) << error;
  // Counted against the start, not the end: a sanitizer's runtime may keep threads a while after they end.
  EXPECT_GE(threads() - before, 2);
}

TEST_F(FfmpegMediaEngineTest, APauseKeepsThePictureAndASeekShowsThePictureAtItsNewTime) {
  const auto item = open(MediaURL::fileURLWithPath(file("colours.mp4").string()));
  const auto window = showPlayer({160, 120});
  player->play();
  ASSERT_TRUE(until([&] { return item->currentTime().seconds() >= 0.5; }));
  player->pause();
  ASSERT_TRUE(untilDrawable(item->lastFrame()->time));
  const auto paused = player->picture();
  ASSERT_TRUE(RunLoop::main().runUntilIdle());
  EXPECT_EQ(player->picture()->pixels, paused->pixels) << "reading ahead while paused changes nothing shown";
  EXPECT_TRUE(WindowPicture(window).at({80, 60}).near(255, 0, 0, 40));

  player->seekToTime(CMTime::make(3, 1), nullptr);
  ASSERT_TRUE(untilDrawable(3));
  EXPECT_LT(player->picture()->time, 3.05);
  EXPECT_TRUE(WindowPicture(window).at({80, 60}).near(0, 0, 255, 40)) << "the picture at 3 s, while paused";
  EXPECT_EQ(player->rate(), 0);
}

TEST_F(FfmpegMediaEngineTest, OnlyHttpAddressesAreOpenedAnythingElseFailsAtOnce) {
  // A port held bound, so that no listener could take it even if one were tried.
  const RefusingPort held;
  const int port = held.port();
  // A playlist on loopback whose segments name local files.
  fs::create_directories(file("local"));
  writeText("local/index.m3u8", playlist({"file:" + file("hls/seg0.ts").string(), file("hls/seg1.ts").string()}, true));

  const std::vector<std::string> addresses = {
      "tcp://127.0.0.1:" + std::to_string(port) + "?listen=1",
      "file:" + file("episode.mp4").string(),
      file("episode.mp4").string(),
      "ftp://127.0.0.1:" + std::to_string(port) + "/episode.mp4",
      address("local/index.m3u8"),
  };
  for (const auto& text : addresses) {
    SCOPED_TRACE(text);
    watch = std::make_shared<Watch>();
    const auto item = open(MediaURL::URLWithString(text));
    player->play();
    ASSERT_TRUE(until([&] { return settled(*item); }));
    EXPECT_EQ(item->status(), AVPlayerItemStatus::Failed);
    EXPECT_EQ(item->framesShown(), 0);
  }
}

TEST_F(FfmpegMediaEngineTest, PicturesOverTheSizeLimitAreALoadFailure) {
  // The movie's sample description and each PNG header can claim their own size; both are checked.
  const auto bomb = [&](const std::string& name, bool container, bool pictures) {
    auto bytes = contents("pictures.mov");
    const auto putSize = [&bytes](size_t at, int bytesEach) {
      for (int field = 0; field < 2; ++field) {
        for (int index = 0; index < bytesEach; ++index) {
          const int shift = 8 * (bytesEach - 1 - index);
          bytes[at + field * bytesEach + index] = static_cast<char>((16000 >> shift) & 0xff);
        }
      }
    };
    // The width and height follow the sample entry's name, 24 bytes of other fields, as 16 bits.
    if (container) putSize(bytes.find("png ") + 28, 2);
    // ...and the "IHDR" of each picture, as 32 bits.
    for (size_t at = bytes.find("IHDR"); pictures && at != std::string::npos; at = bytes.find("IHDR", at + 1)) {
      putSize(at + 4, 4);
    }
    writeText(name, bytes);
  };
  bomb("claims-container.mov", true, false);
  bomb("claims-pictures.mov", false, true);
  bomb("claims-both.mov", true, true);

  for (const auto& path : {"claims-container.mov", "claims-pictures.mov", "claims-both.mov"}) {
    SCOPED_TRACE(path);
    watch = std::make_shared<Watch>();
    const auto item = open(MediaURL::URLWithString(address(path)));
    player->play();
    ASSERT_TRUE(until([&] { return settled(*item); }));
    EXPECT_EQ(item->status(), AVPlayerItemStatus::Failed);
    EXPECT_EQ(item->framesShown(), 0);
  }
}

TEST_F(FfmpegMediaEngineTest, AStreamThatStopsShortOfItsLengthOnAServerWithoutRangesFails) {
  FakeHttpServer backend;
  serve(backend, "ranges");
  // A server that cannot resume: a playlist's byte ranges get the whole file, and an mp4 that it
  // holds only the first half of (its index first) cannot be read on.
  for (const char* path : {"/ranges/index.m3u8", "/ranges/index.ts", "/indexfirst.mp4"}) {
    auto reply = replyOf(contents(std::string(path).substr(1)));
    reply.honourRange = false;
    if (std::string(path) == "/indexfirst.mp4") reply.body.resize(reply.body.size() / 2);
    backend.setReply(path, reply);
  }
  // Nor one that announces the whole mp4 and breaks off half-way through it, every time it is asked:
  // asked again, it would start over from the first byte.
  auto cutOff = replyOf(contents("indexfirst.mp4"));
  cutOff.honourRange = false;
  cutOff.dropAfterBytes = cutOff.body.size() / 2;
  backend.setReply("/cutoff.mp4", cutOff);
  for (const char* path : {"/ranges/index.m3u8", "/indexfirst.mp4", "/cutoff.mp4"}) {
    SCOPED_TRACE(path);
    watch = std::make_shared<Watch>();
    const auto item = open(MediaURL::URLWithString(backend.url(path)));
    player->play();
    ASSERT_TRUE(until([&] { return ended() || item->status() == AVPlayerItemStatus::Failed; }));
    EXPECT_EQ(watch->playedToEnd, 0) << "an end short of the length is no end";
    EXPECT_LT(item->framesShown() + item->framesDropped(), kPictures);
  }
  // The locator's look and FFmpeg's open, and no more: a reply that cannot be resumed is not asked again.
  EXPECT_LE(backend.requestsFor("/cutoff.mp4").size(), 2u);
}

TEST_F(FfmpegMediaEngineTest, AReplyCutShortIsResumedWhereItBrokeOff) {
  FakeHttpServer backend;
  copyFolder("hls", "cut");
  serve(backend, "cut");
  // The middle segment's first reply stops half-way, as a server's write time-out cuts it.
  // Shared with the server's threads, which may still answer a request as the test body returns.
  const auto segment = std::make_shared<const std::string>(contents("cut/seg1.ts"));
  const auto replies = std::make_shared<std::atomic<int>>(0);
  backend.setResponder("/cut/seg1.ts", [segment, replies](const StubHttpServer::RecordedRequest&) {
    auto reply = replyOf(*segment);
    if ((*replies)++ == 0) reply.dropAfterBytes = segment->size() / 2;
    return reply;
  });
  const auto item = open(MediaURL::URLWithString(backend.url("/cut/index.m3u8")));
  player->play();
  ASSERT_TRUE(until([&] { return ended(); }));
  EXPECT_EQ(watch->playedToEnd, 1);
  EXPECT_EQ(item->framesShown() + item->framesDropped(), kPictures);
  const auto requests = backend.requestsFor("/cut/seg1.ts");
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[1].header("range"), "bytes=" + std::to_string(segment->size() / 2) + "-");
}

TEST_F(FfmpegMediaEngineTest, APlaylistWithoutSegmentsYetStaysLoadingUntilOneIsWritten) {
  FakeHttpServer backend;
  serve(backend, "hls");
  // A cache that has not written its first segment for the first three reads.
  // Shared with the server's threads, which may still answer a read as the test body returns.
  const auto reads = std::make_shared<std::atomic<int>>(0);
  const std::string empty = playlist({}, false);
  const std::string written = playlist({"seg0.ts", "seg1.ts", "seg2.ts"}, true);
  backend.setResponder("/hls/growing.m3u8", [reads, empty, written](const StubHttpServer::RecordedRequest&) {
    return replyOf((*reads)++ >= 3 ? written : empty);
  });
  const auto item = open(MediaURL::URLWithString(backend.url("/hls/growing.m3u8")));
  player->play();
  ASSERT_TRUE(until([&] { return ended() || item->status() == AVPlayerItemStatus::Failed; }));
  EXPECT_GE(*reads, 4);
  EXPECT_EQ(watch->statuses, std::vector<AVPlayerItemStatus>{AVPlayerItemStatus::ReadyToPlay});
  EXPECT_EQ(watch->playedToEnd, 1);
  EXPECT_EQ(item->framesShown() + item->framesDropped(), kPictures);
}

TEST_F(FfmpegMediaEngineTest, TimeRunsOnAcrossADiscontinuity) {
  writeText("joined/index.m3u8", playlist({"first.ts", "break", "second.ts"}, true));
  const auto item = open(MediaURL::URLWithString(address("joined/index.m3u8")));
  player->play();
  std::vector<double> times;
  ASSERT_TRUE(until([&] {
    times.push_back(item->currentTime().seconds());
    return ended();
  }));
  EXPECT_EQ(watch->playedToEnd, 1);
  EXPECT_EQ(watch->failedToPlayToEnd, 0);
  EXPECT_EQ(item->framesShown() + item->framesDropped(), 50);
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end())) << "the clock went back";
  EXPECT_NEAR(item->currentTime().seconds(), 2 - 0.04, 0.001);
}

TEST_F(FfmpegMediaEngineTest, StreamsWithUnevenTimingPlayToTheirEnd) {
  // The set's segments under lines that claim a little more than they hold.
  copyFolder("hls", "long-lines");
  writeText("long-lines/index.m3u8", playlist({"seg0.ts", "seg1.ts", "seg2.ts"}, true, 1.2));
  const std::vector<std::pair<std::string, long>> cases = {
      {"still.mp4", 50}, {"longsound.mp4", 50}, {"late.mp4", 50}, {"long-lines/index.m3u8", kPictures}};
  for (const auto& [path, pictures] : cases) {
    SCOPED_TRACE(path);
    watch = std::make_shared<Watch>();
    const auto item = open(MediaURL::URLWithString(address(path)));
    player->play();
    ASSERT_TRUE(until([&] { return ended() || item->status() == AVPlayerItemStatus::Failed; }));
    EXPECT_EQ(watch->playedToEnd, 1);
    EXPECT_EQ(watch->failedToPlayToEnd, 0);
    EXPECT_EQ(item->framesShown() + item->framesDropped(), pictures);
  }
}

TEST_F(FfmpegMediaEngineTest, AStreamWithSoundOnlyPlaysItsSoundAndItsTimeRuns) {
  for (const auto& path : {"sound/index.m3u8", "sound.m4a"}) {
    SCOPED_TRACE(path);
    const auto heard = listen(fs::path(path).stem().string() + "-only");
    watch = std::make_shared<Watch>();
    const auto item = open(MediaURL::URLWithString(address(path)));
    player->play();
    ASSERT_TRUE(until([&] { return ended() || item->status() == AVPlayerItemStatus::Failed; }));
    EXPECT_EQ(watch->statuses, std::vector<AVPlayerItemStatus>{AVPlayerItemStatus::ReadyToPlay});
    EXPECT_EQ(watch->playedToEnd, 1);
    EXPECT_NEAR(item->currentTime().seconds(), kSeconds, 0.1);
    EXPECT_FALSE(item->lastFrame()) << "no picture to show";
    EXPECT_EQ(item->framesShown(), 0);
    expectTone(HeardSound::read(heard), kSeconds);
  }
}

TEST_F(FfmpegMediaEngineTest, SoundFarOnInTheFileIsReachedWithoutDecodingThePicturesOnTheWay) {
  const auto heardPath = listen("sound-later");
  const auto item = playThrough("soundlater.ts");
  EXPECT_EQ(item->framesShown() + item->framesDropped(), 100);
  const auto heard = HeardSound::read(heardPath);
  EXPECT_NEAR(heard.seconds(), 4, 0.1);
  EXPECT_LT(HeardSound::peak(heard.between(0.2, 2.8)), 0.01) << "silence until the sound starts";
  EXPECT_NEAR(HeardSound::pitch(heard.between(3.2, 3.8)), 440, 5);
  // Decoded, only the pictures read ahead and the one shown (twice their size: room for the
  // decoder's padding); the rest of the way to the sound stays compressed.
  const size_t picture = 640 * 360 * 3;
  EXPECT_LE(item->mostPictureBytesHeld(), (FrameReader::kReadAhead + 1) * picture + FfmpegStream::kMostQueuedBytes);
}

TEST_F(FfmpegMediaEngineTest, TheSoundIsHeardToItsLastSample) {
  const auto heardPath = listen("last-sample");
  playThrough("pcm.mkv");
  const auto heard = HeardSound::read(heardPath);
  EXPECT_TRUE(heard.sizesRight);
  EXPECT_NEAR(heard.seconds(), 2, 0.001) << "the resampler's last milliseconds are heard too";
}

TEST_F(FfmpegMediaEngineTest, AMasterPlaysItsHighestVariantAndFetchesNoOther) {
  FakeHttpServer backend;
  serve(backend, "hls");
  serve(backend, "large");
  backend.setText("/master.m3u8",
                  "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=300000\nhls/index.m3u8\n"
                  "#EXT-X-STREAM-INF:BANDWIDTH=900000,RESOLUTION=320x240\nlarge/index.m3u8\n");
  const auto item = open(MediaURL::URLWithString(backend.url("/master.m3u8")));
  player->play();
  ASSERT_TRUE(until([&] { return ended() || item->status() == AVPlayerItemStatus::Failed; }));
  EXPECT_EQ(watch->playedToEnd, 1);
  ASSERT_TRUE(item->lastFrame());
  EXPECT_EQ(item->lastFrame()->width, 320);
  for (const auto& request : backend.requests()) EXPECT_FALSE(request.path.starts_with("/hls/")) << request.path;
}

TEST_F(FfmpegMediaEngineTest, APlaylistPastTheSizeLimitFailsToLoadAndIsReadOnce) {
  // The set's own playlist padded with comment lines a byte past the limit, its end tag last: cut
  // at the limit it would play as a growing stream read again and again.
  FakeHttpServer backend;
  serve(backend, "hls");
  std::string text = playlist({"seg0.ts", "seg1.ts", "seg2.ts"}, false);
  while (text.size() < (8 << 20)) text += std::string(999, '#') + "\n";
  backend.setText("/hls/past.m3u8", text + "#EXT-X-ENDLIST\n");

  const auto item = open(MediaURL::URLWithString(backend.url("/hls/past.m3u8")));
  player->play();
  ASSERT_TRUE(until([&] { return settled(*item); }));
  EXPECT_EQ(item->status(), AVPlayerItemStatus::Failed);
  EXPECT_EQ(item->asset().statusOfValueForKey("duration"), AVKeyValueStatus::Failed);
  const auto requests = backend.requests();
  const auto reads = std::count_if(requests.begin(), requests.end(), [](const auto& request) { return request.path == "/hls/past.m3u8"; });
  EXPECT_EQ(reads, 1);
}

TEST_F(FfmpegMediaEngineTest, MastersNamingThemselvesFailAtOnce) {
  FakeHttpServer backend;
  backend.setText("/self.m3u8", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nself.m3u8\n");
  backend.setText("/a.m3u8", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nb.m3u8\n");
  backend.setText("/b.m3u8", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\n/a.m3u8\n");
  for (const auto& path : {"/self.m3u8", "/a.m3u8"}) {
    SCOPED_TRACE(path);
    watch = std::make_shared<Watch>();
    const auto item = open(MediaURL::URLWithString(backend.url(path)));
    ASSERT_TRUE(until([&] { return settled(*item); }));
    EXPECT_EQ(item->status(), AVPlayerItemStatus::Failed);
  }
  EXPECT_LE(backend.requests().size(), 3u) << "each playlist read once";
}

TEST_F(FfmpegMediaEngineTest, ASeekInAPlaylistStillBeingWrittenStartsAtTheSegmentHoldingIt) {
  FakeHttpServer backend;
  serve(backend, "hls");
  backend.setText("/hls/writing.m3u8", playlist({"seg0.ts", "seg1.ts", "seg2.ts"}, false));
  const auto item = open(MediaURL::URLWithString(backend.url("/hls/writing.m3u8")));
  ASSERT_TRUE(until([&] { return settled(*item); }));
  const auto before = backend.requests().size();
  std::optional<bool> finished;
  player->seekToTime(CMTime::make(2, 1), [&](bool done) { finished = done; });
  ASSERT_TRUE(until([&] { return finished.has_value(); }));
  EXPECT_EQ(finished, true);
  EXPECT_NEAR(player->currentTime().seconds(), 2, 0.001);
  ASSERT_TRUE(item->lastFrame());
  EXPECT_NEAR(item->lastFrame()->time, 2, 0.001);
  const auto requests = backend.requests();
  for (size_t index = before; index < requests.size(); ++index) {
    EXPECT_NE(requests[index].path, "/hls/seg0.ts");
    EXPECT_NE(requests[index].path, "/hls/seg1.ts");
  }
}

TEST_F(FfmpegMediaEngineTest, EveryRequestOfTheStreamCarriesTheAppsUserAgent) {
  HttpRequest::setDefaultUserAgentString("VideoAppTest/1.0 (loopback)");
  FakeHttpServer backend;
  serve(backend, "hls");
  const auto item = open(MediaURL::URLWithString(backend.url("/hls/index.m3u8")));
  player->play();
  ASSERT_TRUE(until([&] { return ended(); }));
  const auto requests = backend.requests();
  ASSERT_GE(requests.size(), 4u) << "the playlist and its three segments";
  for (const auto& request : requests) EXPECT_EQ(request.header("user-agent"), "VideoAppTest/1.0 (loopback)") << request.path;
}

TEST_F(FfmpegMediaEngineTest, TheToneIsHeardWholeAtItsPitchAndAtTheSystemVolume) {
  const std::vector<std::pair<std::string, float>> cases = {
      {"episode.mp4", 1}, {"hls/index.m3u8", 1}, {"episode.mp4", 0.5f}};
  std::vector<double> loudness;
  for (size_t index = 0; index < cases.size(); ++index) {
    const auto& [path, volume] = cases[index];
    SCOPED_TRACE(path + " at volume " + std::to_string(volume));
    MPMusicPlayerController::applicationMusicPlayer().setVolume(volume);
    const auto heard = listen("tone-" + std::to_string(index));
    watch = std::make_shared<Watch>();
    const auto item = open(MediaURL::URLWithString(address(path)));
    player->play();
    ASSERT_TRUE(until([&] { return ended() || item->status() == AVPlayerItemStatus::Failed; }));
    EXPECT_EQ(watch->playedToEnd, 1);
    loudness.push_back(expectTone(HeardSound::read(heard), kSeconds));
  }
  ASSERT_EQ(loudness.size(), cases.size());
  EXPECT_NEAR(loudness[2] / loudness[0], 0.5, 0.05) << "half the volume, half the amplitude";
}

TEST_F(FfmpegMediaEngineTest, PausesAndSeeksDropWhatTheSinkHeldButNothingIsHeardTwiceOrLost) {
  // Four pauses, each resumed at once: a sink flushed without its unheard sound written again would
  // lose its buffer each time, one written again from the wrong place would repeat it.
  const auto item = open(MediaURL::URLWithString(address("episode.mp4")));
  player->play();
  for (const double at : {0.5, 1.0, 1.5, 2.0}) {
    ASSERT_TRUE(until([&] { return item->currentTime().seconds() >= at; }));
    player->pause();
    ASSERT_TRUE(RunLoop::main().runUntilIdle());
    player->play();
  }
  ASSERT_TRUE(until([&] { return ended(); }));
  expectTone(HeardSound::read(file(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".wav")),
             kSeconds);

  // A seek from about a second to two: about two seconds heard in all.
  const auto seeking = listen("seeking");
  watch = std::make_shared<Watch>();
  const auto sought = open(MediaURL::URLWithString(address("episode.mp4")));
  player->play();
  ASSERT_TRUE(until([&] { return sought->currentTime().seconds() >= 1; }));
  const double from = sought->currentTime().seconds();
  std::optional<bool> finished;
  player->seekToTime(CMTime::make(2, 1), [&](bool done) { finished = done; });
  ASSERT_TRUE(until([&] { return ended(); }));
  EXPECT_EQ(finished, true);
  const auto heard = HeardSound::read(seeking);
  EXPECT_TRUE(heard.sizesRight);
  EXPECT_NEAR(heard.seconds(), from + (kSeconds - 2), 0.1);
}

TEST_F(FfmpegMediaEngineTest, AMasterWithItsSoundApartPlaysEveryPictureWithTheWholeSound) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a rendition apart from the pictures", "apart/master.m3u8"},
      {"a rendition without an address: the variant's own sound", "inside.m3u8"}};
  for (const auto& [name, path] : cases) {
    SCOPED_TRACE(name);
    const auto heard = listen(fs::path(path).parent_path().string() + fs::path(path).stem().string());
    watch = std::make_shared<Watch>();
    const auto item = playThrough(path);
    EXPECT_EQ(item->framesShown() + item->framesDropped(), kPictures);
    EXPECT_TRUE(item->hasSound());
    expectTone(HeardSound::read(heard), kSeconds);
  }
}

TEST_F(FfmpegMediaEngineTest, ASoundRenditionThatCannotBePlayedLeavesThePicturesPlayingAndIsLoggedOnce) {
  for (const auto& [path, rendition] : soundFailures()) {
    SCOPED_TRACE(path);
    watch = std::make_shared<Watch>();
    LogCapture log;
    const auto item = playThrough(path);
    EXPECT_EQ(item->framesShown() + item->framesDropped(), kPictures);
    EXPECT_FALSE(item->hasSound());
    const auto lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.find("sound rendition") != std::string::npos; }), 1);
  }
}

TEST_F(FfmpegMediaEngineTest, ASeekMovesThePicturesAndTheSoundApartTogether) {
  ScopedEnvironment pictureLog;
  pictureLog.set("VIDEOAPP_PICTURE_LOG", "1");
  const auto heardPath = listen("seek-apart");
  LogCapture log;
  const auto item = open(MediaURL::URLWithString(address("beeps-apart/master.m3u8")));
  player->play();
  ASSERT_TRUE(until([&] { return item->currentTime().seconds() >= 0.5; }));
  const double from = item->currentTime().seconds();
  std::optional<double> landedOn;
  player->seekToTime(CMTime::fromSeconds(2.4), [&](bool) { landedOn = item->lastFrame()->time; });
  ASSERT_TRUE(until([&] { return ended(); }));
  EXPECT_EQ(watch->playedToEnd, 1);
  ASSERT_TRUE(landedOn);
  EXPECT_NEAR(*landedOn, 2.4, 0.001);

  // The sound from before the seek, then from 2.4 s to the end, whose last beep comes at 3 s.
  const auto heard = HeardSound::read(heardPath);
  EXPECT_NEAR(heard.seconds(), from + 1.6, 0.1);
  const auto beeps = heard.onsets(0.5);
  ASSERT_FALSE(beeps.empty());
  EXPECT_NEAR(beeps.back(), heard.seconds() - 1, 0.03);
  const auto flashes = flashesShown(log, "at");
  ASSERT_TRUE(flashes[3]);
  EXPECT_NEAR(*flashes[3], beeps.back(), 0.045);
}

TEST_F(FfmpegMediaEngineTest, EachFlashIsShownWithItsBeep) {
  ScopedEnvironment pictureLog;
  pictureLog.set("VIDEOAPP_PICTURE_LOG", "1");
  for (const auto& path : {"beeps.mp4", "latebeeps.mp4", "beeps-apart/master.m3u8"}) {
    SCOPED_TRACE(path);
    const auto heardPath = listen(fs::path(path).stem().string());
    watch = std::make_shared<Watch>();
    LogCapture log;
    const auto item = open(MediaURL::URLWithString(address(path)));
    // Painted as a window on the screen is, when the layer asks; the pixels themselves go nowhere.
    const auto window = showPlayer({64, 48});
    const auto refresher = ScreenRefresher::start([window] { return window; }, [](const ScreenRefresher::Frame&) {}, 1);
    player->play();
    ASSERT_TRUE(until([&] { return ended() || item->status() == AVPlayerItemStatus::Failed; }));
    ASSERT_EQ(watch->playedToEnd, 1);
    const auto heard = HeardSound::read(heardPath);
    EXPECT_NEAR(heard.seconds(), 4, 0.1) << "sound that starts late is preceded by silence";
    const auto beeps = heard.onsets(0.5);
    ASSERT_GE(beeps.size(), 3u);
    // The flashes after the first, which shows before playing starts, as shown and as drawn.
    for (const char* how : {"at", "drawn at"}) {
      SCOPED_TRACE(how);
      const auto flashes = flashesShown(log, how);
      for (size_t second = 1; second < 4; ++second) {
        SCOPED_TRACE(second);
        ASSERT_TRUE(flashes[second]) << "the flash was shown with sound playing";
        // Its beep, counted from the last: both clips beep at 1, 2 and 3 s, the first also at 0.
        EXPECT_NEAR(*flashes[second], beeps[beeps.size() - (4 - second)], 0.045);
      }
    }
  }
}

}  // namespace

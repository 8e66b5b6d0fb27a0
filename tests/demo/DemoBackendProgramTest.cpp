#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <chrono>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/context/AppSettings.h"
#include "core/crypto/NSString_DES.h"
#include "platform/foundation/Value.h"
#include "support/ChildProcess.h"
#include "support/FfmpegTool.h"
#include "support/FileText.h"
#include "support/HangGuard.h"
#include "support/RawHttp.h"
#include "support/RefusingPort.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

// A loopback port that was free a moment ago: the refusing port's, let go at once.
int freePort() { return RefusingPort().port(); }

// The loopback port of resources/Info.plist, on which the app serves its cached plays.
constexpr int kAppsFixedLoopbackPort = 12345;

class DemoBackendProgramTest : public ::testing::Test {
 protected:
  std::vector<std::string> command(std::vector<std::string> options) const {
    options.insert(options.begin(), DEMO_BACKEND_PATH);
    return options;
  }

  // Asks until the program answers; gives up when it ends or after a real-time limit.
  std::string firstReply(ChildProcess& program, int port, const std::string& target) {
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (std::chrono::steady_clock::now() < deadline && !program.wait(10ms)) {
      const std::string reply = RawHttp::get(port, target);
      if (!reply.empty()) return reply;
    }
    return {};
  }

  TempHome home;
  const std::filesystem::path log = home.root() / "demo-backend.log";
};

TEST_F(DemoBackendProgramTest, ServesTheCatalogOnTheGivenPortAndStopsOnSigterm) {
  const int port = freePort();
  ChildProcess program(command({"--address", "127.0.0.1:" + std::to_string(port)}), log);
  ASSERT_TRUE(program.running());

  const std::string reply = firstReply(program, port, "/init.php?v=1.0&id=D&t=launch&p=0");
  ASSERT_EQ(RawHttp::statusOf(reply), 200) << readFile(log);
  const std::string key = AppSettings::current().backendKey();
  const auto plain = NSString_DES::decryptUseDESWithkey(RawHttp::bodyOf(reply), key);
  ASSERT_TRUE(plain);
  EXPECT_EQ(Value::parse(*plain).value("status", 0), 200);

  ASSERT_EQ(RawHttp::statusOf(RawHttp::get(port, "/search.php?q=%E9%9D%92%20x&limit=5")), 200);

  // The request line is logged, its query decoded, before the reply is sent, so the log already
  // holds it.
  const std::string output = readFile(log);
  EXPECT_NE(output.find("GET /init.php v=1.0 id=D t=launch p=0\n"), std::string::npos) << output;
  EXPECT_NE(output.find("GET /search.php q=青 x limit=5\n"), std::string::npos) << output;
  EXPECT_EQ(output.find(key), std::string::npos) << "the backend key was logged";
  std::smatch pid;
  ASSERT_TRUE(std::regex_search(output, pid, std::regex(R"(\(pid (\d+)\))"))) << output;

  ASSERT_EQ(::kill(std::stoi(pid[1].str()), SIGTERM), 0);
  EXPECT_EQ(program.wait(kHangGuard), 0);
  EXPECT_NE(readFile(log).find("stopping on SIGTERM"), std::string::npos);
}

TEST_F(DemoBackendProgramTest, RefusesWhatItCannotServe) {
  const std::string port = std::to_string(freePort());
  const struct {
    std::vector<std::string> options;
    int status;
  } cases[] = {
      {{"--bogus"}, 2},
      {{"--address"}, 2},
      {{"--address", "127.0.0.1:99999"}, 2},
      {{"--address", "192.0.2.1:" + port}, 1},  // not loopback
      {{"--address", "127.0.0.1:" + port, "--catalog", (home.root() / "no-such-catalog").string()}, 1},
  };
  for (const auto& [options, status] : cases) {
    ChildProcess program(command(options), log);
    EXPECT_EQ(program.wait(kHangGuard), status) << options.front() << " " << options.back() << "\n" << readFile(log);
  }
}

// The text dumps in a program's output: each begins with a line "UIWindow" and goes on with the
// indented lines after it, and with the lines of a quoted text that runs over several lines.
std::vector<std::string> dumpsIn(const std::string& output) {
  std::vector<std::string> dumps;
  bool inDump = false;
  bool inText = false;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line == "UIWindow" || line.starts_with("UIWindow ")) {
      dumps.emplace_back();
      inDump = true;
    } else if (!line.starts_with("  ") && !inText) {
      inDump = false;
    }
    if (!inDump) continue;
    dumps.back() += line + "\n";
    if (std::count(line.begin(), line.end(), '"') % 2 == 1) inText = !inText;
  }
  return dumps;
}

// The lines of the first view of the class in a dump, with those of its subviews.
std::string subtreeOf(const std::string& dump, const std::string& className) {
  std::string subtree;
  std::optional<size_t> depth;
  std::istringstream lines(dump);
  for (std::string line; std::getline(lines, line);) {
    const size_t indent = line.find_first_not_of(' ');
    const std::string_view shown = std::string_view(line).substr(indent);
    if (!depth) {
      if (shown != className && !shown.starts_with(className + " ")) continue;
      depth = indent;
    } else if (indent <= *depth) {
      break;
    }
    subtree += line + "\n";
  }
  return subtree;
}

bool shows(const std::string& dump, const std::string& pattern) { return std::regex_search(dump, std::regex(pattern)); }

// The app against the demo backend on its catalog, running a device console script to its end;
// what it printed, or nothing when either program failed (the test has failed then).
// Without ads, the backend serves none (--no-ads), so that no splash covers the app.
class DeviceConsoleSession : public DemoBackendProgramTest {
 protected:
  // A whole session is many steps, each of which waits at most ConsoleCommandParser's limit.
  static constexpr auto kSessionLimit = 5 * kHangGuard;
  // On: the catalog as it is. With a media folder, the backend serves the episodes' media from it.
  enum class Ads { Off, On };

  std::string run(const std::string& script, Ads ads = Ads::Off, const std::filesystem::path& media = {}) {
    const auto host = startBackend(ads, media);
    if (!host) return {};
    const auto output = home.root() / "videoapp.log";
    ChildProcess app({VIDEOAPP_PATH, "--do", script}, output, appEnvironment(*host));
    const auto status = app.wait(kSessionLimit);
    EXPECT_TRUE(status) << "videoapp did not end on its own\n" << readFile(output);
    EXPECT_EQ(status.value_or(-1), 0) << readFile(output);
    return status == 0 ? readFile(output) : std::string();
  }

  // Starts the backend on a free port: its host once it answers, or nothing when it does not (the
  // test has failed then). It runs until the test ends.
  std::optional<std::string> startBackend(Ads ads = Ads::Off, const std::filesystem::path& media = {}) {
    const int port = freePort();
    std::vector<std::string> arguments{"--address", "127.0.0.1:" + std::to_string(port), "--catalog", DEMO_CATALOG_DIR};
    if (ads == Ads::Off) arguments.push_back("--no-ads");
    if (!media.empty()) arguments.insert(arguments.end(), {"--media", media.string()});
    backendProgram.reset();  // an earlier one no longer writes to the log
    backendProgram = std::make_unique<ChildProcess>(command(arguments), log);
    const std::string firstAnswer = firstReply(*backendProgram, port, "/init.php?v=1.0&id=D&t=launch&p=0");
    EXPECT_EQ(RawHttp::statusOf(firstAnswer), 200) << readFile(log);
    if (RawHttp::statusOf(firstAnswer) != 200) return std::nullopt;
    return "127.0.0.1:" + std::to_string(port);
  }

  // The app's home in the test's folder, its backend at the host, and a loopback port of its own
  // for every run of the test (its cached playlists name it): apps of other tests on the machine
  // may hold the fixed one, which a cached play cannot then serve from.
  ChildProcess::Environment appEnvironment(const std::string& host) const {
    return {{"VIDEOAPP_HOME", (home.root() / "app").string()},
            {"VIDEOAPP_CONTENT_HOST", host},
            {"VIDEOAPP_REPORT_HOST", host},
            {"VIDEOAPP_STREAM_HOST", host},
            {AppSettings::kLoopbackPortVariable, std::to_string(loopbackPort)}};
  }

  // The demo's media, made by the run script's own maker, short so that an episode plays to its end
  // soon; empty when that failed.
  std::filesystem::path makeMedia() {
    const auto media = home.root() / "media";
    ChildProcess maker({DEMO_MEDIA_SCRIPT, media.string(), "8"}, home.root() / "media.log");
    const auto status = maker.wait(kHangGuard);
    EXPECT_EQ(status.value_or(-1), 0) << readFile(home.root() / "media.log");
    return status == 0 ? media : std::filesystem::path();
  }

  std::unique_ptr<ChildProcess> backendProgram;
  const int loopbackPort = freePort();
};

// Each step waits for what the next one needs rather than for a time, so that a slow machine gets
// there and a fast one does not idle; a "wait N" is left only where time passing is the point.
// The series' last episode on its detail screen, once it has loaded: its range tab, then the grid
// scrolled to its end.
// A slow drag first brings the range tabs above the fold, which a top banner ad can push them under.
// The screen sizes its episode grid a moment after each reload (the load, a range tab): the "wait 1"
// after each lets that happen, or a busy machine swipes a page that has not grown yet.
constexpr const char* kLastEpisodeOnTheDetail =
    "wait 1; drag 160 300 160 200 1; wait-for 51-60; tap 51-60; wait 1; swipe up; swipe up; wait-for 第60集; "
    "tap 第60集";
// The home screen's series to its last episode.
const std::string kToTheLastEpisode =
    std::string("wait-for 青石桥; tap 青石桥; wait-for 更新至; ") + kLastEpisodeOnTheDetail;
// The player on the last episode shows its picture, and its clock has moved on from 0 (the clock
// is hidden while the episode loads, so only the picture tells that it plays).
constexpr const char* kPlayingTheLastEpisode =
    "wait-for view=PlayerSurfaceView [video 160x120; wait-gone --:--:--; wait-gone 00:00";

TEST_F(DeviceConsoleSession, TheAppsDeviceConsoleTapsTheChannelsTab) {
  const std::string output = run("dump; tap 频道; wait-for 电影; dump");
  const auto dumps = dumpsIn(output);
  ASSERT_EQ(dumps.size(), 2u) << output;
  EXPECT_TRUE(shows(subtreeOf(dumps[0], "UINavigationBar"), R"(UILabel "首页")")) << dumps[0];
  for (const std::string tab : {"首页", "频道", "本地", "更多"}) {
    EXPECT_TRUE(shows(dumps[0], "UITabBarButton \"" + tab + "\"")) << tab << "\n" << dumps[0];
  }
  EXPECT_TRUE(shows(dumps[0], R"(UITabBarButton "首页".*\[selected\])")) << dumps[0];

  // The channels screen: its table of channels under its navigation bar.
  EXPECT_TRUE(shows(dumps[1], R"(\n( +)UIView [^\n]*\n\1  UITableView )")) << dumps[1];
  EXPECT_TRUE(shows(dumps[1], R"(CategoryViewCell[^\n]*\n[^\n]*\n[^\n]*\n *UILabel "电影")")) << dumps[1];
  EXPECT_TRUE(shows(subtreeOf(dumps[1], "UINavigationBar"), R"(UILabel "频道")")) << dumps[1];
  EXPECT_TRUE(shows(dumps[1], R"(UITabBarButton "频道".*\[selected\])")) << dumps[1];
  EXPECT_FALSE(shows(dumps[1], R"(UITabBarButton "首页".*\[selected\])")) << dumps[1];
}

// The session of docs/CONSOLE.md: a channel's list to its third page, then a search from the home
// screen's search band to a title.
TEST_F(DeviceConsoleSession, BrowsesAChannelToItsThirdPageAndSearchesToATitle) {
  const Value titles = Value::parse(readFile(std::filesystem::path(DEMO_CATALOG_DIR) / "titles/titles.json"));
  const auto shown = [&](const std::string& name) {
    for (const auto& title : titles) {
      if (title["title"] == name) return name + " (" + title["year"].get<std::string>() + ")";
    }
    return name;
  };
  // The least viewed film ends the list, on its third page.
  std::vector<Value> films;
  for (const auto& title : titles) {
    if (title["channel"] == "movie") films.push_back(title);
  }
  std::stable_sort(films.begin(), films.end(), [](const Value& a, const Value& b) { return a["hits"] > b["hits"]; });
  ASSERT_GT(films.size(), 40u);
  const std::string first = shown(films.front()["title"].get<std::string>());
  const std::string last = shown(films.back()["title"].get<std::string>());

  // A pull at the end starts the next page's load and its spinner; the next swipe waits for the page.
  // More swipes than the pages need, since none waits for the one before it to coast to rest.
  std::string script = "tap 频道; wait-for 电影; tap 电影; wait-for " + first;
  for (int swipe = 0; swipe < 24; ++swipe) script += "; swipe up; wait-gone view=UIActivityIndicatorView";
  script += "; wait-for " + last + "; dump; back; wait-for 纪录片; tap-tab 1; wait-for 输入关键字，你懂的！";
  script += "; tap 输入关键字，你懂的！; wait-for 取消; type 青石; wait-for 青石之夏; dump";
  script += "; tap 青石之夏; wait-for " + shown("青石之夏") + "; dump; tap " + shown("青石之夏") + "; wait-for 第1集; dump";
  const std::string output = run(script);
  const auto dumps = dumpsIn(output);
  ASSERT_EQ(dumps.size(), 4u) << output;
  EXPECT_EQ(output.find("error:"), std::string::npos) << output;

  const std::string backend = readFile(log);
  for (const char* offset : {"0", "20", "40"}) {
    EXPECT_TRUE(
        shows(backend, std::string("GET /list.php channel=movie .*order=orders offset=") + offset + " limit=20"))
        << backend;
  }
  EXPECT_NE(dumps[0].find(last), std::string::npos) << dumps[0];

  EXPECT_TRUE(shows(backend, "GET /ac.php .*q=青石")) << backend;
  EXPECT_TRUE(shows(subtreeOf(dumps[1], "UISearchBar"), R"(UISearchBar \[editing\])")) << dumps[1];
  EXPECT_NE(dumps[1].find("UILabel \"青石之夏\""), std::string::npos) << dumps[1];
  EXPECT_TRUE(shows(backend, "GET /search.php .*q=青石之夏")) << backend;
  EXPECT_NE(dumps[2].find("UILabel \"" + shown("青石之夏") + "\""), std::string::npos) << dumps[2];
  // The title's detail screen, from the catalog's record of it.
  EXPECT_TRUE(shows(subtreeOf(dumps[3], "DetailInfoView"), R"(UILabel "青石之夏")")) << dumps[3];
  EXPECT_TRUE(shows(subtreeOf(dumps[3], "UICollectionView"), R"(UILabel "第1集")")) << dumps[3];
}

// The session of docs/CONSOLE.md on the player and the local library: an episode played from a
// title's detail screen to the end, then the same episode cached, found among the finished ones,
// played from the cache and deleted.
TEST_F(DeviceConsoleSession, PlaysAnEpisodeToItsEndThenCachesPlaysAndDeletesIt) {
  if (!FfmpegTool::installed()) GTEST_SKIP() << "the demo's media need the ffmpeg program";
  const auto media = makeMedia();
  ASSERT_FALSE(media.empty());
  // Another program holds the app's fixed loopback port, as another app of a busy test machine may:
  // the cached play is served from the run's own port all the same.
  std::optional<RefusingPort> fixedPortHeld;
  try {
    fixedPortHeld.emplace(kAppsFixedLoopbackPort);
  } catch (const std::runtime_error&) {
    // Some other program holds it already.
  }
  // A second between the first two dumps: the clock is seen to move.
  std::string script = kToTheLastEpisode + "; " + kPlayingTheLastEpisode +
                       "; dump; wait 1; dump; wait-gone view=PlayerSurfaceView; dump";
  // Caches run only while the unfinished list is shown. The local tab's badge tells that the episode
  // is registered, so the list shows its row at once; it is cached once that list counts no video (a
  // short episode may finish before a busy machine has looked at its row).
  script += "; swipe down; swipe down; swipe down; wait-for 下 载; tap 下 载; " + std::string(kLastEpisodeOnTheDetail) +
            "; wait-for view=UITabBarButton \"本地\" image=local 25x25@2x badge=1; tap 本地; wait-for 未完成"
            "; wait-for 共0个视频; tap 已完成; wait-for 第60集; dump";
  script += "; tap 第60集; " + std::string(kPlayingTheLastEpisode) +
            "; dump; tap 关闭; wait-gone view=PlayerSurfaceView; tap 删除; wait-for ⊖; tap ⊖; wait-for 删除; tap 删除"
            "; wait-for 共0个视频，已占用0.00KB; dump";
  const std::string output = run(script, Ads::Off, media);
  const auto dumps = dumpsIn(output);
  ASSERT_EQ(dumps.size(), 6u) << output;
  EXPECT_EQ(output.find("error:"), std::string::npos) << output;

  // The player on the episode, its clock running; at the end of the series' last episode it closes.
  const std::regex clock(R"re(UILabel "(\d\d:\d\d)"[\s\S]*UILabel "-(\d\d:\d\d)")re");
  std::smatch first;
  std::smatch second;
  ASSERT_TRUE(std::regex_search(dumps[0], first, clock)) << dumps[0];
  ASSERT_TRUE(std::regex_search(dumps[1], second, clock)) << dumps[1];
  EXPECT_TRUE(shows(dumps[0], R"(UILabel "青石桥-第60集")")) << dumps[0];
  EXPECT_LT(first[1].str(), second[1].str()) << "elapsed time moves on";
  EXPECT_GT(first[2].str(), second[2].str()) << "remaining time goes down";
  EXPECT_FALSE(shows(dumps[2], "PlayerSurfaceView")) << dumps[2];
  EXPECT_TRUE(shows(subtreeOf(dumps[2], "UICollectionView"), R"(UILabel "第60集")")) << dumps[2];
  const std::string plist = readFile(home.root() / "app" / "Documents" / "History.plist");
  EXPECT_TRUE(shows(plist, R"(<key>movieid</key>\s*<string>2001</string>)")) << plist;
  EXPECT_TRUE(shows(plist, R"(<key>number</key>\s*<integer>60</integer>)")) << plist;

  // Cached to the end, it is among the finished ones; it plays from the app's own loopback server.
  EXPECT_TRUE(shows(dumps[3], R"(UIButton "已完成" \[selected\])")) << dumps[3];
  EXPECT_TRUE(shows(subtreeOf(dumps[3], "LocalDownloadingCell"), R"(UILabel "第60集")")) << dumps[3];
  EXPECT_TRUE(shows(dumps[4], R"(PlayerSurfaceView \[video 160x120 at)")) << dumps[4];
  EXPECT_TRUE(shows(output, "Start the http server")) << output;
  // Deleted, the list is empty.
  EXPECT_TRUE(shows(dumps[5], R"(UILabel "共0个视频，已占用0.00KB")")) << dumps[5];
  EXPECT_FALSE(shows(dumps[5], "LocalDownloadingCell")) << dumps[5];
}

// What a person can touch, the console can: a setting's switch by its row's text, kept across a
// restart; the player's picture by its point, which brings back the bars that hid themselves.
TEST_F(DeviceConsoleSession, TogglesASettingKeptAcrossARestartAndTapsThePlayersPictureForItsBars) {
  if (!FfmpegTool::installed()) GTEST_SKIP() << "the demo's media need the ffmpeg program";
  const auto media = makeMedia();
  ASSERT_FALSE(media.empty());
  const std::regex night(R"(UISwitch \[(on|off)\][^\n]*\n *UILabel "夜间勿扰模式")");
  const auto nightSwitch = [&night](const std::string& dump) {
    std::smatch state;
    return std::regex_search(dump, state, night) ? state[1].str() : std::string("<no row>");
  };
  const std::string toggled = run("tap 更多; wait-for 夜间勿扰模式; dump; tap 夜间勿扰模式; dump");
  auto dumps = dumpsIn(toggled);
  ASSERT_EQ(dumps.size(), 2u) << toggled;
  const std::string before = nightSwitch(dumps[0]);
  ASSERT_NE(before, "<no row>") << dumps[0];
  const std::string flipped = before == "on" ? "off" : "on";
  EXPECT_EQ(nightSwitch(dumps[1]), flipped) << dumps[1];
  const std::string restarted = run("tap 更多; wait-for 夜间勿扰模式; dump");
  dumps = dumpsIn(restarted);
  ASSERT_EQ(dumps.size(), 1u) << restarted;
  EXPECT_EQ(nightSwitch(dumps[0]), flipped) << dumps[0];

  // Paused at once (the first tap takes the first-run tip away), the bars hide after 5 s: that wait
  // is the time under test.
  std::string script = kToTheLastEpisode + "; wait-for image=pause_nor; tap image=pause_nor; tap image=pause_nor; wait 6; dump";
  script += "; tap 284 160; wait-for 关闭; dump; tap 关闭; wait-gone view=PlayerSurfaceView; dump";
  const std::string output = run(script, Ads::Off, media);
  dumps = dumpsIn(output);
  ASSERT_EQ(dumps.size(), 3u) << output;
  EXPECT_EQ(output.find("error:"), std::string::npos) << output;
  EXPECT_TRUE(shows(dumps[0], R"(UIButton "关闭" [^\n]*\[off-screen\])")) << dumps[0];
  EXPECT_TRUE(shows(dumps[1], R"(UIButton "关闭" \([-0-9.,]+ [0-9.x]+\)\n)")) << dumps[1];
  EXPECT_TRUE(shows(dumps[1], "PlayerSurfaceView")) << dumps[1];
  EXPECT_FALSE(shows(dumps[2], "PlayerSurfaceView")) << dumps[2];
}

}  // namespace

// The demo's ads: the backend-served splash counting down at launch, two ad pages in the home
// carousel, ad rows and a banner on the channels screen, a banner and the native row on a title's
// detail screen; with the switch off none of them, and no request reaches the ad server.
TEST_F(DeviceConsoleSession, ShowsTheSplashTheCarouselAdsAndTheChannelsAndDetailAdsUnlessAdsAreOff) {
  const std::string detail = "tap 首页; wait-for 青石桥; tap 青石桥; wait-for 更新至";
  const std::string banner = "wait-for 广告 演示横幅：海边小镇民宿";
  const std::string nativeRow = "wait-for 演示广告：星空露营";
  // The splash goes by itself.
  const std::string output =
      run("wait-for 跳过; dump; wait-gone 跳过; wait-for 青石桥; dump; tap 频道; " + nativeRow +
              "; " + banner + "; dump; " + detail + "; " + nativeRow + "; " + banner + "; dump",
          Ads::On);
  const auto dumps = dumpsIn(output);
  ASSERT_EQ(dumps.size(), 4u) << output;
  EXPECT_TRUE(shows(dumps[0], R"(UIButton "跳过 [1-5]")")) << dumps[0];
  EXPECT_FALSE(shows(dumps[1], "跳过")) << dumps[1];
  EXPECT_TRUE(shows(subtreeOf(dumps[1], "ImageWall"), "UIPageControl page [1-5]/5")) << dumps[1];
  EXPECT_TRUE(shows(dumps[2], R"(UILabel "演示广告：星空露营")")) << dumps[2];
  EXPECT_TRUE(shows(dumps[2], R"(UILabel "广告 演示横幅：海边小镇民宿")")) << dumps[2];
  EXPECT_TRUE(shows(subtreeOf(dumps[3], "DetailNativeAdRow"), R"(UILabel "演示广告：星空露营")")) << dumps[3];
  EXPECT_TRUE(shows(dumps[3], R"(UILabel "广告 演示横幅：海边小镇民宿")")) << dumps[3];
  const std::string backend = readFile(log);
  EXPECT_TRUE(shows(backend, "GET /inmobi_splash_request.php .*ifa=")) << backend;
  EXPECT_TRUE(shows(backend, "GET /kit/gdt/banner placeid=gdt-banner")) << backend;
  EXPECT_TRUE(shows(backend, "POST /ad_clicked_kelpowin.php")) << backend;

  std::filesystem::remove(log);
  const std::string quiet = run("wait-for 青石桥; dump; tap 频道; wait-for 电影; dump; " + detail + "; dump");
  const auto plain = dumpsIn(quiet);
  ASSERT_EQ(plain.size(), 3u) << quiet;
  EXPECT_FALSE(shows(plain[0], "跳过")) << plain[0];
  EXPECT_TRUE(shows(subtreeOf(plain[0], "ImageWall"), "UIPageControl page [1-3]/3")) << plain[0];
  EXPECT_FALSE(shows(plain[1], "广告")) << plain[1];
  EXPECT_FALSE(shows(plain[2], "广告")) << plain[2];
  const std::string asked = readFile(log);
  EXPECT_FALSE(shows(asked, "/kit/|inmobi_splash_request")) << asked;
}

// The player's ads on the demo: the opening interstitial over the episode as it starts and, once
// that is closed and playback paused, the pause interstitial; with the switch off neither, and no
// request reaches the ad server.
TEST_F(DeviceConsoleSession, ShowsThePlayersOpeningAndPauseInterstitialsUnlessAdsAreOff) {
  if (!FfmpegTool::installed()) GTEST_SKIP() << "the demo's media need the ffmpeg program";
  const auto media = makeMedia();
  ASSERT_FALSE(media.empty());
  // The first tap on the play button takes the first-run tip away, the second pauses.
  const std::string pause = "tap image=pause_nor; tap image=pause_nor; wait-for image=play_nor";
  // With ads, the splash covers the app until it has gone.
  const std::string output = run("wait-for 跳过; wait-gone 跳过; " + kToTheLastEpisode + "; wait-for 广告 演示插屏：旧书市集; dump; tap 关闭; " +
                                     pause + "; wait-for 广告 演示插屏：城市骑行季; dump",
                                 Ads::On, media);
  const auto dumps = dumpsIn(output);
  ASSERT_EQ(dumps.size(), 2u) << output;
  EXPECT_EQ(output.find("error:"), std::string::npos) << output;
  EXPECT_TRUE(shows(dumps[0], R"(UILabel "青石桥-第60集")")) << dumps[0];
  EXPECT_TRUE(shows(dumps[0], R"(UILabel "广告 演示插屏：旧书市集")")) << dumps[0];
  EXPECT_TRUE(shows(dumps[1], "UIButton image=play_nor")) << dumps[1];
  EXPECT_TRUE(shows(dumps[1], R"(UILabel "广告 演示插屏：城市骑行季")")) << dumps[1];
  EXPECT_FALSE(shows(dumps[1], "旧书市集")) << dumps[1];
  const std::string backend = readFile(log);
  for (const char* placement : {"vod", "vod_switch", "chaping"}) {
    EXPECT_TRUE(shows(backend, std::string("GET /adv_config_v3.php .* t=") + placement + " ")) << placement;
  }
  EXPECT_TRUE(shows(backend, "GET /kit/google/interstitial placeid=google-box")) << backend;
  EXPECT_TRUE(shows(backend, "GET /kit/gdt/interstitial placeid=gdt-box")) << backend;

  std::filesystem::remove(log);
  // The first run took the first-run tip away for good: one tap on the bar's button pauses now.
  const std::string quiet = run(kToTheLastEpisode +
                                    "; wait-for 青石桥-第60集; dump; wait-for image=pause_nor; tap image=pause_nor; "
                                    "wait-for image=play_nor; dump",
                                Ads::Off, media);
  const auto plain = dumpsIn(quiet);
  ASSERT_EQ(plain.size(), 2u) << quiet;
  EXPECT_TRUE(shows(plain[0], R"(UILabel "青石桥-第60集")")) << plain[0];
  EXPECT_TRUE(shows(plain[1], "UIButton image=play_nor")) << plain[1];
  for (const auto& dump : plain) EXPECT_FALSE(shows(dump, "广告")) << dump;
  const std::string asked = readFile(log);
  EXPECT_FALSE(shows(asked, "/kit/")) << asked;
}

namespace {

// A picture of an X window as xwd writes it: a header of big-endian 32-bit fields, a colour map
// of 12 bytes an entry, then the rows of pixels.
struct WindowShot {
  int width = 0;
  int height = 0;
  size_t bytesPerLine = 0;
  std::string pixels;

  static std::optional<WindowShot> read(const std::filesystem::path& file) {
    const std::string data = readFile(file);
    const auto field = [&data](size_t index) {
      uint32_t value = 0;
      for (size_t byte = 0; byte < 4; ++byte) value = value << 8 | static_cast<unsigned char>(data[index * 4 + byte]);
      return value;
    };
    if (data.size() < 100) return std::nullopt;
    WindowShot shot{static_cast<int>(field(4)), static_cast<int>(field(5)), field(12), {}};
    const size_t start = field(0) + size_t{field(19)} * 12;
    const size_t size = shot.bytesPerLine * static_cast<size_t>(shot.height);
    if (start > data.size() || data.size() - start < size) return std::nullopt;
    shot.pixels = data.substr(start, size);
    return shot;
  }

  // The pixels of the rows from top up to bottom.
  std::string rows(int top, int bottom) const {
    return pixels.substr(static_cast<size_t>(top) * bytesPerLine, static_cast<size_t>(bottom - top) * bytesPerLine);
  }
};

// The app with --window at the phone's scale on an Xvfb display of its own, against the demo
// backend: found and clicked with xdotool, seen with xwd.
class WindowSession : public DeviceConsoleSession {
 protected:
  static constexpr int kScale = 2;
  static constexpr const char* kXvfb = "/usr/bin/Xvfb";
  static constexpr const char* kXdotool = "/usr/bin/xdotool";
  static constexpr const char* kXwd = "/usr/bin/xwd";

  void SetUp() override {
    for (const char* program : {kXvfb, kXdotool, kXwd}) {
      ASSERT_TRUE(std::filesystem::exists(program)) << program << " is missing: scripts/setup installs it";
    }
  }

  // Xvfb on a display number that no server holds, large enough for the phone's screen either way
  // up at its scale (a smaller one would show the window scaled down); false when none would start.
  bool startDisplay() {
    const int first = 100 + static_cast<int>(::getpid() % 800);
    for (int number = first; number < first + 20; ++number) {
      if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
      display = ":" + std::to_string(number);
      server = std::make_unique<ChildProcess>(
          std::vector<std::string>{kXvfb, display, "-screen", "0", "1200x1200x24", "-nolisten", "tcp"},
          home.root() / "xvfb.log");
      // Up once its socket is there; a server that ends at once lost the number to another.
      const auto socket = "/tmp/.X11-unix/X" + std::to_string(number);
      const auto deadline = std::chrono::steady_clock::now() + 20s;
      while (std::chrono::steady_clock::now() < deadline && !server->wait(50ms)) {
        if (std::filesystem::exists(socket)) return true;
      }
    }
    return false;
  }

  // The window's size in pixels, as "WIDTHxHEIGHT"; nothing when xdotool could not tell.
  std::optional<std::string> sizeOf(const std::string& window) {
    const auto geometry = tool({kXdotool, "getwindowgeometry", "--shell", window});
    if (!geometry) return std::nullopt;
    const std::regex size(R"(WIDTH=(\d+)\nHEIGHT=(\d+)\n)");
    std::smatch found;
    if (!std::regex_search(*geometry, found, size)) return std::nullopt;
    return found[1].str() + "x" + found[2].str();
  }

  // The app's window, once it shows.
  std::optional<std::string> findWindow(ChildProcess& app) {
    return poll(app, [this]() -> std::optional<std::string> {
      const auto found = tool({kXdotool, "search", "--onlyvisible", "--name", "^videoapp$"});
      if (!found || found->empty()) return std::nullopt;
      return found->substr(0, found->find('\n'));
    });
  }

  // A click at a point of the window, in pixels.
  bool click(const std::string& window, int x, int y) {
    return tool({kXdotool, "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"})
        .has_value();
  }

  // An X tool run on the display to its end: what it printed, or nothing when it failed.
  std::optional<std::string> tool(const std::vector<std::string>& arguments) {
    const auto output = home.root() / "tool.log";
    ChildProcess program(arguments, output, {{"DISPLAY", display}});
    if (program.wait(30s) != 0) return std::nullopt;
    return readFile(output);
  }

  std::optional<WindowShot> shoot(const std::string& window) {
    const auto file = home.root() / "shot.xwd";
    if (!tool({kXwd, "-silent", "-id", window, "-out", file.string()})) return std::nullopt;
    return WindowShot::read(file);
  }

  // Asks until there is an answer, each pause a look at whether the app still runs; nothing when
  // the app ended or the bound passed.
  template <class Answer>
  auto poll(ChildProcess& app, Answer answer) -> decltype(answer()) {
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    while (std::chrono::steady_clock::now() < deadline && !app.wait(200ms)) {
      if (auto answered = answer()) return answered;
    }
    return {};
  }

  std::string display;
  std::unique_ptr<ChildProcess> server;
};

}  // namespace

TEST_F(WindowSession, AClickOnATabChangesWhatTheWindowShows) {
  ASSERT_TRUE(startDisplay()) << readFile(home.root() / "xvfb.log");
  const auto host = startBackend();
  ASSERT_TRUE(host);
  auto environment = appEnvironment(*host);
  // The X display, even inside a command that named GTK's broadway.
  environment.insert({{"DISPLAY", display}, {"GDK_BACKEND", "x11"}, {"GDK_SCALE", std::to_string(kScale)}});
  const auto output = home.root() / "videoapp.log";
  ChildProcess app({VIDEOAPP_PATH, "--window"}, output, environment);

  const auto window = findWindow(app);
  ASSERT_TRUE(window) << readFile(output);
  // The phone's 320x568 points at two pixels a point.
  EXPECT_EQ(sizeOf(*window), "640x1136");

  // Below the navigation bar and above the tab bar, in pixels.
  const int top = 64 * kScale;
  const int bottom = (568 - 49) * kScale;
  // The home screen once it has come and stopped changing: two shots in a row alike.
  std::string settled;
  const auto before = poll(app, [&]() -> std::optional<std::string> {
    if (readFile(output).find("page begin Home") == std::string::npos) return std::nullopt;
    const auto shot = shoot(*window);
    if (!shot || shot->width != 640 || shot->height != 1136) return std::nullopt;
    std::string content = shot->rows(top, bottom);
    if (content == settled) return content;
    settled = std::move(content);
    return std::nullopt;
  });
  ASSERT_TRUE(before) << readFile(output);

  // The middle of the second tab, on the tab bar at the foot of the window.
  ASSERT_TRUE(click(*window, 120 * kScale, 544 * kScale));
  const auto after = poll(app, [&]() -> std::optional<std::string> {
    const auto shot = shoot(*window);
    if (!shot || shot->rows(top, bottom) == *before) return std::nullopt;
    return shot->rows(top, bottom);
  });
  EXPECT_TRUE(after) << "the window still shows the home screen\n" << readFile(output);
  EXPECT_NE(readFile(output).find("page end Home"), std::string::npos) << readFile(output);
}

// The player turns the window to landscape; a click on its close button, at a point of the turned
// screen, closes it, and the window turns back.
TEST_F(WindowSession, ThePlayerTurnsTheWindowToLandscapeAndBackAsItCloses) {
  if (!FfmpegTool::installed()) GTEST_SKIP() << "the demo's media need the ffmpeg program";
  const auto media = makeMedia();
  ASSERT_FALSE(media.empty());
  ASSERT_TRUE(startDisplay()) << readFile(home.root() / "xvfb.log");
  const auto host = startBackend(Ads::Off, media);
  ASSERT_TRUE(host);
  auto environment = appEnvironment(*host);
  environment.insert({{"DISPLAY", display}, {"GDK_BACKEND", "x11"}, {"GDK_SCALE", std::to_string(kScale)}});
  const auto output = home.root() / "videoapp.log";
  // Paused at once (the first tap takes the first-run tip away), so that the episode's end does not
  // close the player; the last wait keeps the app up while the turned-back window is looked at.
  const std::string script = kToTheLastEpisode +
                             "; wait-for image=pause_nor; tap image=pause_nor; tap image=pause_nor"
                             "; wait-gone view=PlayerSurfaceView; wait 20";
  ChildProcess app({VIDEOAPP_PATH, "--window", "--do", script}, output, environment);
  const auto window = findWindow(app);
  ASSERT_TRUE(window) << readFile(output);

  const auto turned = poll(app, [&] { return sizeOf(*window) == "1136x640" ? std::optional(true) : std::nullopt; });
  ASSERT_TRUE(turned) << "the window never turned\n" << readFile(output);
  // "关闭" at the top bar's left: a click shows the bars when they have hidden, the next closes.
  const auto back = poll(app, [&]() -> std::optional<bool> {
    if (sizeOf(*window) == "640x1136") return true;
    click(*window, 25 * kScale, 39 * kScale);
    return std::nullopt;
  });
  EXPECT_TRUE(back) << "the window never turned back\n" << readFile(output);
}

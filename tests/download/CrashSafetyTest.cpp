#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>

#include <sqlite3.h>

#include "DownloadEngineFixture.h"
#include "core/store/SqliteHandle.h"
#include "download/CacheFolder.h"
#include "support/ChildProcess.h"
#include "support/FileText.h"
#include "support/HangGuard.h"

namespace {

using Files = std::map<std::string, std::string>;

// Every file of the folder, by name.
Files filesIn(const std::filesystem::path& folder) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename().string()] = readFile(entry.path());
  }
  return files;
}

// The download database of an app home as text: every file row, then every video row with the
// columns the migration adds (a query of a missing column fails and answers nothing).
std::string databaseOf(const std::filesystem::path& appHome) {
  sqlite3* database = nullptr;
  std::string rows;
  if (sqlite3_open_v2((appHome / "Documents/database.sqlite3").c_str(), &database, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    for (const char* query : {"SELECT tsUrl, tsFileSize, status FROM TSFILES ORDER BY tsUrl",
                              "SELECT m3u8UrlMd5, status, VIDEO_IS_MP4, VIDEO_SIZE FROM VIDEOS"}) {
      sqlite3_exec(
          database, query,
          [](void* out, int count, char** values, char**) {
            auto& text = *static_cast<std::string*>(out);
            for (int i = 0; i < count; ++i) text += std::string(values[i] ? values[i] : "-") + " ";
            text += "\n";
            return 0;
          },
          &rows, nullptr);
    }
  }
  sqlite3_close(database);
  return rows;
}

std::set<std::string> namesOf(const Files& files) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : files) names.insert(name);
  return names;
}

class CrashSafetyTest : public DownloadEngineTest {
 protected:
  // Where a run is killed: once the server has seen this many of its requests, this long after.
  // Counting requests puts the kill at a point of the run's own progress however slowly the
  // machine runs it; zero requests puts it at a time after the start.
  struct KillPoint {
    size_t requests = 0;
    std::chrono::microseconds after{0};
  };

  // Where the driver puts its episode inside an app home.
  static std::filesystem::path driverEpisode(const std::filesystem::path& appHome) {
    return appHome / "Documents/http/bench/episode/1";
  }

  // Runs the driver into the app home, killed at the kill point when it has not ended by then; its
  // exit code, or 128 + SIGKILL.
  std::optional<int> runDriver(const std::string& url, const std::filesystem::path& appHome,
                               std::optional<KillPoint> kill = std::nullopt) {
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    const size_t requestsBefore = server.requests().size();
    ChildProcess driver({CACHE_EPISODE_PATH, url, appHome.string()}, home.root() / "driver.log");
    const auto deadline = steady_clock::now() + kHangGuard;
    std::optional<steady_clock::time_point> killAt;
    while (steady_clock::now() < deadline) {
      if (kill && !killAt && server.waitForRequests(requestsBefore + kill->requests, milliseconds(1))) {
        killAt = steady_clock::now() + kill->after;
      }
      const auto left = killAt ? std::chrono::duration_cast<milliseconds>(*killAt - steady_clock::now()) : milliseconds(1);
      if (auto status = driver.wait(std::clamp(left, milliseconds(0), milliseconds(2)))) return status;
      if (killAt && steady_clock::now() >= *killAt) {
        driver.kill();
        return driver.wait(milliseconds(0));
      }
    }
    ADD_FAILURE() << "the driver ran longer than its limit";
    return std::nullopt;
  }

  std::string expectedBody(const std::string& name, const std::string& url) const {
    const std::string prefix = server.url("/" + name + "/");
    return segmentBody(name, std::stoul(url.substr(prefix.size())));
  }

  // Every row marked done has its segment's exact bytes on disk and its done lines in the
  // playlist; every pending row has neither.
  void expectRowsMatchFiles(const VideoCached& video, const std::string& name) {
    const auto folder = folderOf(video);
    const auto playlist = readFile(folder / "playlist.m3u8");
    for (const auto& row : SqliteHandle::tsByM3u8Md5(keyOf(video))) {
      const std::string url = row.at("url").get<std::string>();
      const std::string key = CacheFolder::segmentKey(url);
      const auto file = folder / (key + ".ts");
      if (integerValue(row.at("status")) == 1) {
        EXPECT_EQ(readFile(file), expectedBody(name, url)) << url;
        EXPECT_EQ(playlist.find("#CUSTOMER" + key), std::string::npos) << url;
      } else {
        EXPECT_FALSE(std::filesystem::exists(file)) << url;
        EXPECT_NE(playlist.find("#CUSTOMER" + key), std::string::npos) << url;
      }
    }
  }
};

TEST_F(CrashSafetyTest, KilledAtRandomPointsFromAFreshHomeEndsLikeAnUninterruptedRun) {
  using std::chrono::microseconds;
  constexpr size_t kSegments = 36;
  constexpr int kEpisodes = 3;
  constexpr int kMaxRounds = 80;
  // Segments answered a little late make a run span several commits, so kills land before,
  // inside and after them; every fourth answered at once lands kills while one is being stored.
  const std::string url = serveEpisode("crash", kSegments, 0.03);
  for (size_t i = 0; i < kSegments; i += 4) {
    server.setReply("/crash/" + std::to_string(i) + ".ts", replyOf(segmentBody("crash", i)));
  }

  const auto straight = home.root() / "straight";
  ASSERT_EQ(runDriver(url, straight), 0);
  const Files expected = filesIn(driverEpisode(straight));
  ASSERT_EQ(expected.size(), kSegments + 1);
  const std::string expectedRows = databaseOf(straight);
  ASSERT_EQ(std::count(expectedRows.begin(), expectedRows.end(), '\n'), kSegments + 1);

  std::mt19937 random(61803);
  // The first three kills and every other one after them land in the first moments of a start,
  // where a fresh home's database is created and migrated and the playlist fetched; the others
  // anywhere in a whole run: after any of its requests (the playlist's, then the segments'), up to a
  // little longer than a late segment takes, so a start dies before, inside or after its commits,
  // or finishes what is left.
  std::uniform_int_distribution<int64_t> early(0, 30'000);
  std::uniform_int_distribution<size_t> anyRequest(1, kSegments + 1);
  std::uniform_int_distribution<int64_t> afterRequest(0, 40'000);
  for (int run = 0; run < kEpisodes; ++run) {
    SCOPED_TRACE("episode " + std::to_string(run));
    const auto interrupted = home.root() / ("interrupted" + std::to_string(run));
    int kills = 0;
    int killsBeforeAnyRequest = 0;
    std::optional<int> status;
    for (int round = 0; round < kMaxRounds && status != 0; ++round) {
      const size_t requestsBefore = server.requests().size();
      const bool atStart = round < 3 || round % 2 == 0;
      const KillPoint kill = atStart ? KillPoint{0, microseconds(early(random))}
                                     : KillPoint{anyRequest(random), microseconds(afterRequest(random))};
      status = runDriver(url, interrupted, kill);
      if (status != 128 + SIGKILL) continue;
      ++kills;
      killsBeforeAnyRequest += server.requests().size() == requestsBefore ? 1 : 0;
    }
    ASSERT_EQ(status, 0);
    EXPECT_GT(kills, 2);
    EXPECT_GT(killsBeforeAnyRequest, 0);

    const Files actual = filesIn(driverEpisode(interrupted));
    ASSERT_EQ(namesOf(actual), namesOf(expected));
    for (const auto& [name, bytes] : expected) EXPECT_TRUE(actual.at(name) == bytes) << name << " differs";
    EXPECT_EQ(databaseOf(interrupted), expectedRows);
  }
}

TEST_F(CrashSafetyTest, FaultyServerNeverGetsAWrongSegmentMarkedDone) {
  constexpr size_t kSegments = 8;
  const std::string name = "faulty";
  const auto video = episode("9", serveEpisode(name, kSegments));
  const auto segmentPath = [&](size_t i) { return "/" + name + "/" + std::to_string(i) + ".ts"; };
  const auto fault = [&](size_t i, int status, std::optional<size_t> dropAfter, std::optional<size_t> length) {
    auto reply = replyOf(segmentBody(name, i), status);
    reply.dropAfterBytes = dropAfter;
    reply.contentLength = length;
    return reply;
  };
  const size_t bodySize = segmentBody(name, 0).size();
  // Two runs against a failing server, with the faults moving between segments; then a healthy one.
  const std::vector<std::map<size_t, FakeBackend::Reply>> rounds = {
      {{1, fault(1, 500, std::nullopt, std::nullopt)},  // an error page
       {2, fault(2, 200, 0, std::nullopt)},             // connection dropped before the body
       {4, fault(4, 200, 700, std::nullopt)},           // dropped halfway
       {7, fault(7, 200, std::nullopt, bodySize * 2)}}, // announced longer than it is
      {{1, fault(1, 200, 300, std::nullopt)}, {2, fault(2, 503, std::nullopt, std::nullopt)}},
  };

  for (size_t round = 0; round < rounds.size(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    serveEpisode(name, kSegments);
    for (const auto& [segment, reply] : rounds[round]) server.setReply(segmentPath(segment), reply);
    if (round == 0) {
      ASSERT_FALSE(addAndWait(video).error);
    } else {
      manager()->addDownloadWithM3u8Md5(keyOf(*video));
    }
    ASSERT_TRUE(pumpUntil([&] { return !manager()->downloaderForKey(keyOf(*video)); }));
    EXPECT_FALSE(isFinished(*video));
    expectRowsMatchFiles(*video, name);
  }

  serveEpisode(name, kSegments);
  manager()->addDownloadWithM3u8Md5(keyOf(*video));
  ASSERT_TRUE(pumpUntil([&] { return isFinished(*video); }));
  expectRowsMatchFiles(*video, name);
  EXPECT_EQ(filesIn(folderOf(*video)).size(), kSegments + 1);
}

TEST_F(CrashSafetyTest, ResumeClearsWhatAKilledWriteLeftBehind) {
  const auto video = episode("5", serveEpisode("left", 3));
  server.setReply("/left/2.ts", replyOf("missing", 404));
  ASSERT_FALSE(addAndWait(video).error);
  ASSERT_TRUE(pumpUntil([&] { return !manager()->downloaderForKey(keyOf(*video)); }));
  const auto leftover = folderOf(*video) / "playlist.m3u8.atomic-Q1w2E3";
  std::ofstream(leftover) << "#EXTM3U\n#EXT-X-TARG";

  serveEpisode("left", 3);
  manager()->addDownloadWithM3u8Md5(keyOf(*video));
  EXPECT_FALSE(std::filesystem::exists(leftover));
  ASSERT_TRUE(pumpUntil([&] { return isFinished(*video); }));
  EXPECT_EQ(filesIn(folderOf(*video)).size(), 4u);
}

// A kill between a segment's file and its commit leaves the file whole and its row pending: the
// next start takes the file as done instead of asking for it again, and asks again only for a
// file that is no media.
TEST_F(CrashSafetyTest, AStartTakesWholeSegmentFilesAKillLeftUncommitted) {
  const auto video = episode("6", serveEpisode("kept", 3));
  server.setReply("/kept/2.ts", replyOf("missing", 404));
  ASSERT_FALSE(addAndWait(video).error);
  ASSERT_TRUE(pumpUntil([&] { return !manager()->downloaderForKey(keyOf(*video)); }));
  std::vector<std::string> keys;
  for (size_t i = 0; i < 3; ++i) keys.push_back(CacheFolder::segmentKey(server.url("/kept/" + std::to_string(i) + ".ts")));
  ASSERT_TRUE(SqliteHandle::resetTs(keyOf(*video), {keys[0], keys[1]}));
  std::ofstream(CacheFolder::segmentPath(folderOf(*video), keys[2])) << "<html>gone</html>";

  serveEpisode("kept", 3);
  manager()->addDownloadWithM3u8Md5(keyOf(*video));
  ASSERT_TRUE(pumpUntil([&] { return isFinished(*video); }));
  EXPECT_EQ(server.requestsFor("/kept/0.ts").size(), 1u);
  EXPECT_EQ(server.requestsFor("/kept/1.ts").size(), 1u);
  EXPECT_EQ(server.requestsFor("/kept/2.ts").size(), 2u);
  expectRowsMatchFiles(*video, "kept");
}

}  // namespace

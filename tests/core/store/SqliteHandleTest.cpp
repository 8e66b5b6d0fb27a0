/*
 * Tests the SQLite store of cached episodes (the VIDEOS table) and their segment files (TSFILES)
 * through SqliteHandle's static calls. The fixture gives each test a temporary home, a process
 * reset and a virtual clock, then opens the database in SetUp. Helpers build an episode, derive
 * its key and register it with its segment rows. Tests that need an older or damaged file first
 * close the handle, remove or replace the file, write it through RawDatabase, and reopen with
 * initDatabase. The tests then check what the store returns: migrated schemas, row counts, size
 * estimates, list order, transactions across threads, and open failures.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/crypto/NSString_MD5.h"
#include "core/store/SqliteHandle.h"
#include "core/store/SqliteStatement.h"
#include "core/util/CommonFunction.h"
#include "platform/foundation/NSUserDefaults.h"
#include "support/LogCapture.h"
#include "support/ProcessReset.h"
#include "support/TempHome.h"
#include "support/VirtualTime.h"

namespace {

// A second connection to the database file, for what the app itself never does: making an old
// database, reading the schema, installing a trigger.
class RawDatabase {
 public:
  // Opens the same path SqliteHandle uses, so this connection sees and changes the very file under
  // test; the destructor closes it when the enclosing block ends.
  RawDatabase() { sqlite3_open(SqliteHandle::dataFilePath().c_str(), &database_); }
  ~RawDatabase() { sqlite3_close(database_); }
  RawDatabase(const RawDatabase&) = delete;
  RawDatabase& operator=(const RawDatabase&) = delete;

  bool execute(const char* sql) { return sqlite3_exec(database_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  std::string text(const char* sql) {
    SqliteStatement query(database_, sql);
    // Reads only the first column of the first row; a query that yields no row gives an empty
    // string.
    return query.step() ? query.text(0) : "";
  }
  int64_t integer(const char* sql) {
    SqliteStatement query(database_, sql);
    // Returns -1 when no row comes back, a value no COUNT(*) can give, so a missing result never
    // passes as zero.
    return query.step() ? query.integer(0) : -1;
  }

 private:
  sqlite3* database_ = nullptr;
};

// VIDEOS as the first releases made it, before the mp4 columns.
constexpr const char* kFirstVideosTable =
    "CREATE TABLE IF NOT EXISTS VIDEOS (m3u8UrlMd5 CHAR(32) PRIMARY KEY,videoid CHAR(255),videoTitle "
    "CHAR(255),number CHAR(255),numberTitle VARCHAR(255),site VARCHAR(255),m3u8Url TEXT,playUrl "
    "TEXT,lastUpdateTime CHAR(255),status INTEGER);";

// TSFILES as databases had it while the segment key alone keyed a row.
constexpr const char* kSegmentKeyedTsTable =
    "CREATE TABLE IF NOT EXISTS TSFILES (tsUrlMd5 CHAR(32) PRIMARY KEY,m3u8UrlMd5 CHAR(32),tsUrl TEXT,tsFileSize "
    "INTEGER,startedTime CHAR(255),finishedTime CHAR(255),status INTEGER);";

// Addresses depend only on prefix and index, so two calls with the same prefix produce identical
// URLs; several tests rely on this to make episodes share segment addresses.
std::vector<std::string> segmentUrls(const std::string& prefix, size_t count) {
  std::vector<std::string> urls;
  for (size_t i = 0; i < count; ++i)
    urls.push_back("http://cdn.example.com/" + prefix + "/" + std::to_string(i) + ".ts");
  return urls;
}

// Reads the whole file as raw bytes so a moved file can be compared byte for byte with what was
// written.
std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test starts from an open database inside the fixture's temporary home; tests that rebuild
// the file must close the handle first.
class SqliteHandleTest : public ::testing::Test {
 protected:
  // Asserting here stops a test before its body when the database cannot be opened; tests that
  // expect an open failure call initDatabase again themselves.
  void SetUp() override { ASSERT_TRUE(SqliteHandle::initDatabase()); }

  // Only videoid, site and number feed the key, so two episodes of one video differ by number
  // alone; the title and URLs are filled so that reads can be compared.
  static VideoCached episode(const std::string& videoid, const std::string& number, const std::string& site = "qq") {
    VideoCached video;
    video.videoid = videoid;
    video.videoTitle = "片名";
    video.number = number;
    video.numberTitle = "第" + number + "集";
    video.site = site;
    video.m3u8Url = "http://cdn.example.com/" + videoid + "/" + number + ".m3u8";
    video.playUrl = "http://page.example.com/" + videoid;
    return video;
  }
  static std::string keyOf(const VideoCached& video) {
    // The key is computed from videoid, site and number only, the same three values the count and
    // removal calls take.
    return CommonFunction::m3u8MD5(*video.videoid, *video.site, *video.number);
  }
  // Registers the episode with its files and marks the first sizes.size() files fetched.
  static std::string cache(const VideoCached& video, const std::vector<std::string>& urls,
                           const std::vector<int64_t>& sizes = {}) {
    // Registration order matters: the episode row, then its segment rows under the episode key,
    // then the sizes, each addressed by the episode key and the MD5 of its URL.
    const auto key = keyOf(video);
    EXPECT_TRUE(SqliteHandle::cachedVideo(video));
    EXPECT_TRUE(SqliteHandle::cachedTs(urls, key));
    // Sizes are matched to URLs by index, so sizes must not be longer than urls; for example,
    // sizes {100} with three URLs leaves two rows at status 0.
    for (size_t i = 0; i < sizes.size(); ++i)
      EXPECT_TRUE(SqliteHandle::updateTs(key, NSString_MD5::MD5Hash(urls[i]), sizes[i]));
    return key;
  }

  // Members are built in this order before SetUp runs and torn down in reverse after the test.
  TempHome home_;
  ProcessReset reset_;
  VirtualTime time_;
};

TEST_F(SqliteHandleTest, AnOldDatabaseGainsTheTwoColumnsAndKeepsItsRows) {
  SqliteHandle::closeDatabase();
  // Removing the file lets the old table be created from scratch rather than merged into the
  // schema SetUp made.
  std::filesystem::remove(SqliteHandle::dataFilePath());
  const auto video = episode("123", "5");
  {
    RawDatabase old;
    ASSERT_TRUE(old.execute(kFirstVideosTable));
    // The row is written in the old column layout, with no values for the two newer columns.
    const std::string insert = "INSERT INTO VIDEOS VALUES ('" + keyOf(video) +
                               "', '123', '片名', '5', '第5集', 'qq', 'http://a/5.m3u8', 'http://p/5', "
                               "'2016-04-01 10:00:00 +0000', 1);";
    ASSERT_TRUE(old.execute(insert.c_str()));
  }

  // Opening again must add the columns while keeping the row; the new columns read back as false
  // and 0 for the old row.
  ASSERT_TRUE(SqliteHandle::initDatabase());
  const auto stored = SqliteHandle::selectCachedByM3u8Md5(keyOf(video));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->videoTitle, "片名");
  EXPECT_EQ(stored->numberTitle, "第5集");
  EXPECT_EQ(stored->m3u8Url, "http://a/5.m3u8");
  EXPECT_EQ(stored->status, 1);
  EXPECT_FALSE(stored->isMp4);
  EXPECT_EQ(stored->filesize, 0);

  RawDatabase raw;
  const char* schemaQuery = "SELECT group_concat(sql, ';') FROM sqlite_master WHERE type='table'";
  const std::string schema = raw.text(schemaQuery);
  EXPECT_NE(schema.find("`VIDEO_IS_MP4` INTEGER"), std::string::npos);
  EXPECT_NE(schema.find("`VIDEO_SIZE` INTEGER"), std::string::npos);

  // A second open on an already migrated file must leave the schema text identical and must not
  // duplicate the row.
  ASSERT_TRUE(SqliteHandle::initDatabase());
  EXPECT_EQ(raw.text(schemaQuery), schema);
  EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM VIDEOS"), 1);
}

// Two episodes whose playlists name the same addresses (the demo's share "hls/a") each keep their
// rows: registering the second takes nothing from the first, and marking one's segment done
// leaves the other's pending.
TEST_F(SqliteHandleTest, EpisodesSharingSegmentAddressesKeepARowEach) {
  const auto urls = segmentUrls("hls/a", 2);
  // Only the first episode's first segment gets a size, so it shows 1 fetched row while the second
  // shows 2 pending rows over the same addresses.
  const auto first = cache(episode("7", "1"), urls, {100});
  const auto second = cache(episode("7", "2"), urls);
  EXPECT_EQ(SqliteHandle::tsByM3u8Md5(first).size(), 2u);
  EXPECT_EQ(SqliteHandle::tsByM3u8Md5(second).size(), 2u);
  EXPECT_EQ(SqliteHandle::tsCountByStatus(1, "7", "qq", "1"), 1);
  EXPECT_EQ(SqliteHandle::tsCountByStatus(0, "7", "qq", "2"), 2);
  EXPECT_EQ(SqliteHandle::videoFileCompletedSize(first, 1), 100);

  // Updating the second episode's segment 1 must leave the first episode's counts unchanged: the
  // first still has 1 pending row.
  ASSERT_TRUE(SqliteHandle::updateTs(second, NSString_MD5::MD5Hash(urls[1]), 50));
  EXPECT_EQ(SqliteHandle::tsCountByStatus(0, "7", "qq", "1"), 1);
  EXPECT_EQ(SqliteHandle::tsCountByStatus(1, "7", "qq", "2"), 1);
  // Resetting the first episode's fetched segment brings it back to 2 pending rows without
  // touching the second episode's finished row.
  ASSERT_TRUE(SqliteHandle::resetTs(first, {NSString_MD5::MD5Hash(urls[0])}));
  EXPECT_EQ(SqliteHandle::tsCountByStatus(0, "7", "qq", "1"), 2);
  EXPECT_EQ(SqliteHandle::tsCountByStatus(1, "7", "qq", "2"), 1);
}

// A database whose file rows were keyed by segment key alone is moved to rows keyed by episode
// and segment at open, keeping every row and its order; a second open changes nothing.
TEST_F(SqliteHandleTest, SegmentKeyedFileRowsAreKeyedByEpisodeAtOpenAndKeepTheirOrder) {
  SqliteHandle::closeDatabase();
  std::filesystem::remove(SqliteHandle::dataFilePath());
  const auto video = episode("123", "5");
  const auto urls = segmentUrls("z", 3);
  {
    RawDatabase old;
    ASSERT_TRUE(old.execute(kFirstVideosTable));
    ASSERT_TRUE(old.execute(kSegmentKeyedTsTable));
    for (size_t i = 0; i < 3; ++i) {
      // Each row has size i*10 and status i%2, giving sizes 0, 10 and 20 with statuses 0, 1 and 0;
      // only the middle row counts as fetched.
      const std::string insert = "INSERT INTO TSFILES VALUES ('" + NSString_MD5::MD5Hash(urls[i]) + "', '" +
                                 keyOf(video) + "', '" + urls[i] + "', " + std::to_string(i * 10) + ", 't', '', " +
                                 std::to_string(i % 2) + ");";
      ASSERT_TRUE(old.execute(insert.c_str()));
    }
  }

  ASSERT_TRUE(SqliteHandle::initDatabase());
  RawDatabase raw;
  // After the move the primary key spans two columns, the episode key and the segment key.
  EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM pragma_table_info('TSFILES') WHERE pk > 0"), 2);
  const auto rows = SqliteHandle::tsByM3u8Md5(keyOf(video));
  ASSERT_EQ(rows.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i].at("url"), urls[i]);
    // Order and status survive the move: rows come back in insertion order, and the completed size
    // is 10, the single status-1 row.
    EXPECT_EQ(integerValue(rows[i].at("status")), static_cast<int64_t>(i % 2));
  }
  EXPECT_EQ(SqliteHandle::videoFileCompletedSize(keyOf(video), 1), 10);
  const char* schemaQuery = "SELECT group_concat(sql, ';') FROM sqlite_master";
  const std::string schema = raw.text(schemaQuery);
  // The moved schema includes an object named TSFILES_BY_VIDEO; the whole schema text is compared
  // again after a second open to show nothing changed.
  EXPECT_NE(schema.find("TSFILES_BY_VIDEO"), std::string::npos);
  ASSERT_TRUE(SqliteHandle::initDatabase());
  EXPECT_EQ(raw.text(schemaQuery), schema);

  // The moved table takes a second episode's rows of the same addresses beside the first's.
  const auto other = cache(episode("123", "6"), urls);
  EXPECT_EQ(SqliteHandle::tsByM3u8Md5(keyOf(video)).size(), 3u);
  EXPECT_EQ(SqliteHandle::tsByM3u8Md5(other).size(), 3u);
}

// A migration killed between its two columns left a table with one of them; every later add
// failed on it. Each state an older build could leave is brought to both columns at open.
TEST_F(SqliteHandleTest, ATableWithAnyOfTheTwoColumnsIsCompletedAtOpen) {
  // Each case lists the ALTER statements applied to the old table before the open, covering every
  // mix of the two columns.
  struct Case {
    const char* name;
    std::vector<const char*> alters;
  };
  const Case cases[] = {
      {"neither", {}},
      {"only the first", {"ALTER TABLE `VIDEOS` ADD `VIDEO_IS_MP4` INTEGER;"}},
      {"only the second", {"ALTER TABLE `VIDEOS` ADD `VIDEO_SIZE` INTEGER;"}},
      {"both", {"ALTER TABLE `VIDEOS` ADD `VIDEO_IS_MP4` INTEGER;", "ALTER TABLE `VIDEOS` ADD `VIDEO_SIZE` INTEGER;"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a closed handle and no file, so no case inherits another's table.
    SqliteHandle::closeDatabase();
    std::filesystem::remove(SqliteHandle::dataFilePath());
    {
      RawDatabase old;
      ASSERT_TRUE(old.execute(kFirstVideosTable));
      for (const char* alter : c.alters) ASSERT_TRUE(old.execute(alter));
    }

    ASSERT_TRUE(SqliteHandle::initDatabase());
    RawDatabase raw;
    // Each column must exist exactly once after the open, whatever subset was present before.
    EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM pragma_table_info('VIDEOS') WHERE name='VIDEO_IS_MP4'"), 1);
    EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM pragma_table_info('VIDEOS') WHERE name='VIDEO_SIZE'"), 1);

    auto video = episode("88", "2");
    video.isMp4 = true;
    // Five billion bytes does not fit in 32 bits, so this checks the stored size keeps 64-bit
    // width in every migrated table.
    video.filesize = 5'000'000'000;
    const std::string url = "http://cdn.example.com/88/2.mp4";
    const auto key = cache(video, {url});
    const auto stored = SqliteHandle::selectCachedByM3u8Md5(key);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->isMp4);
    EXPECT_EQ(stored->filesize, 5'000'000'000);
    EXPECT_TRUE(SqliteHandle::videoIsMp4(key));
    // completedMp4 with 6,000,000,000 replaces the 5,000,000,000 size registered earlier, as the
    // next read shows.
    EXPECT_TRUE(SqliteHandle::updateMp4Ts(key, NSString_MD5::MD5Hash(url), 4'000));
    EXPECT_TRUE(SqliteHandle::completedMp4(key, 6'000'000'000));
    EXPECT_EQ(SqliteHandle::selectCachedByM3u8Md5(key)->filesize, 6'000'000'000);
    EXPECT_EQ(SqliteHandle::allDownloadVideos(true).videocount, 1);
    EXPECT_EQ(SqliteHandle::tsCountByStatus(1, "88", "qq", "2"), 1);
    // Removal takes site first, unlike the count calls, which take the video id first.
    EXPECT_TRUE(SqliteHandle::removeVideoBySite("qq", "88", "2"));
    EXPECT_FALSE(SqliteHandle::selectCachedByM3u8Md5(key));
  }
}

TEST_F(SqliteHandleTest, AnEpisodeGoesFromPendingToFinishedToRemoved) {
  const auto video = episode("123", "5");
  const auto urls = segmentUrls("a", 3);
  // An episode with nothing stored reports as completed.
  EXPECT_TRUE(SqliteHandle::completedByVideo("123", "qq", "5"));  // not cached at all
  const auto key = cache(video, urls, {100});

  // Rows come back in registration order as url/status objects; only the first has status 1
  // because one size was given.
  EXPECT_EQ(SqliteHandle::tsByM3u8Md5(key), Value::parse(R"([
      {"url": "http://cdn.example.com/a/0.ts", "status": 1},
      {"url": "http://cdn.example.com/a/1.ts", "status": 0},
      {"url": "http://cdn.example.com/a/2.ts", "status": 0}])"));
  // Number and status are passed as integers in some calls and as texts in others, and the test
  // expects both forms to match the same rows.
  EXPECT_EQ(SqliteHandle::tsCountByStatus(0, "123", "qq", 5), 2);
  EXPECT_EQ(SqliteHandle::tsCountByStatus("1", "123", "qq", "5"), 1);
  EXPECT_FALSE(SqliteHandle::completedByVideo("123", "qq", 5));
  EXPECT_EQ(SqliteHandle::allDownloadVideosCount(false), 1);

  // Finishing with what was fetched drops the pending rows.
  EXPECT_TRUE(SqliteHandle::completedBySite("qq", "123", 5));
  EXPECT_TRUE(SqliteHandle::completedByVideo("123", "qq", "5"));
  EXPECT_EQ(SqliteHandle::tsByM3u8Md5(key).size(), 1u);
  EXPECT_EQ(SqliteHandle::selectCachedByM3u8Md5(key)->status, 1);
  EXPECT_EQ(SqliteHandle::allDownloadVideosCount(true), 1);
  EXPECT_EQ(SqliteHandle::allDownloadVideosCount(false), 0);

  // Removing the episode deletes its segment rows too, so the segment lookup comes back empty.
  EXPECT_TRUE(SqliteHandle::removeVideoBySite("qq", "123", "5"));
  EXPECT_EQ(SqliteHandle::selectCachedByM3u8Md5(key), nullptr);
  EXPECT_TRUE(SqliteHandle::tsByM3u8Md5(key).empty());
}

TEST_F(SqliteHandleTest, SizeOfAnHlsEpisodeIsEstimatedFromItsFetchedSegments) {
  // estimate is the expected videoFileSize; fetched holds the sizes given to the first segments,
  // and pending is the number of segments with no size.
  struct Case {
    std::vector<int64_t> fetched;
    size_t pending;
    int64_t estimate;
  };
  // First case: 4 fetched segments total 404 bytes, an average of 101; 6 pending segments add
  // 101*6 = 606, for 1010. With nothing fetched the estimate is 0, however many are pending.
  const std::vector<Case> cases = {
      {{100, 100, 100, 104}, 6, 404 + 101 * 6},
      {{}, 6, 0},
      {{}, 0, 0},
      {{7}, 0, 7},
      // Beyond 2 GiB.
      {{1'000'000'000, 1'000'000'000, 1'000'000'000}, 1, 4'000'000'000},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& test = cases[i];
    SCOPED_TRACE(test.estimate);
    // Each case uses its own prefix and video id so no case's rows mix with another's.
    const auto urls = segmentUrls("s" + std::to_string(i), test.fetched.size() + test.pending);
    const auto key = cache(episode("v" + std::to_string(i), "1"), urls, test.fetched);
    int64_t fetchedBytes = 0;
    for (const auto size : test.fetched) fetchedBytes += size;
    EXPECT_EQ(SqliteHandle::videoFileSize(key), test.estimate);
    // The completed size is the plain sum of fetched sizes, unlike the estimate.
    EXPECT_EQ(SqliteHandle::videoFileCompletedSize(key, "1"), fetchedBytes);
  }
}

TEST_F(SqliteHandleTest, UnfinishedListShowsTheLatestChangeFirstAsDownloading) {
  const auto first = cache(episode("1", "1"), segmentUrls("one", 2), {1536});
  // The virtual clock moves a minute between registrations, so each episode gets a distinct update
  // time.
  time_.clock().advanceBy(60);
  const auto second = cache(episode("2", "1"), segmentUrls("two", 2), {1536});
  time_.clock().advanceBy(60);
  const auto third = cache(episode("3", "1"), segmentUrls("three", 1));
  time_.clock().advanceBy(60);
  // Registering episode 1 again refreshes its update time, which moves it ahead of episodes 3 and
  // 2.
  ASSERT_TRUE(SqliteHandle::cachedVideo(episode("1", "1")));  // registered again: now the latest

  const auto summary = SqliteHandle::allDownloadVideos(false);
  ASSERT_EQ(summary.videos.size(), 3u);
  EXPECT_EQ(summary.videos[0]->m3u8UrlMd5, first);
  EXPECT_EQ(summary.videos[1]->m3u8UrlMd5, third);
  EXPECT_EQ(summary.videos[2]->m3u8UrlMd5, second);
  // The first and last entries are two minutes apart, matching the clock steps between the second
  // registration and the re-registration.
  EXPECT_EQ(summary.videos[0]->lastUpdateTime, "2016-05-01 08:33:00 +0000");
  EXPECT_EQ(summary.videos[2]->lastUpdateTime, "2016-05-01 08:31:00 +0000");
  for (const auto& video : summary.videos) {
    EXPECT_TRUE(video->isDownloading);
    EXPECT_FALSE(video->completed);
    EXPECT_EQ(video->status, 0);
    EXPECT_EQ(video->videoTitle, "片名");
  }
  // Episode 2 fetched one 1536-byte segment and has one pending, so its estimate is 1536 + 1536 =
  // 3072.
  EXPECT_EQ(summary.videos[2]->filesize, 3072);
  EXPECT_EQ(summary.videos[2]->completedsize, 1536);
  EXPECT_EQ(summary.videocount, 3);
  // Each video's kilobytes are truncated on their own: 1 + 1 + 0, not 3072 / 1024.
  EXPECT_EQ(summary.videofilesize, 2);
  // No episode here has finished, so the finished list is empty.
  EXPECT_TRUE(SqliteHandle::allDownloadVideos(true).videos.empty());
}

TEST_F(SqliteHandleTest, AnMp4OfThreeBillionBytesKeepsItsSize) {
  constexpr int64_t kSize = 3'000'000'000;
  auto video = episode("77", "3", "youku");
  video.isMp4 = true;
  video.filesize = kSize;
  const std::string url = "http://cdn.example.com/77/3.mp4";
  const auto key = cache(video, {url});
  EXPECT_TRUE(SqliteHandle::videoIsMp4(key));
  // The two updates together must give a completed size of exactly kSize, so the second call adds
  // its amount instead of replacing the first.
  EXPECT_TRUE(SqliteHandle::updateMp4Ts(key, NSString_MD5::MD5Hash(url), kSize - 1));
  EXPECT_TRUE(SqliteHandle::updateMp4Ts(key, NSString_MD5::MD5Hash(url), 1));
  EXPECT_EQ(SqliteHandle::videoFileCompletedSize(key, 0), kSize);

  ASSERT_TRUE(SqliteHandle::completedMp4(key, kSize));
  const auto stored = SqliteHandle::selectCachedByM3u8Md5(key);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->filesize, kSize);
  EXPECT_EQ(stored->status, 1);
  EXPECT_TRUE(stored->isMp4);
  EXPECT_EQ(SqliteHandle::tsCountByStatus(1, "77", "youku", "3"), 1);

  // Records each call so the test can check that the finished-list query asks for the MP4
  // completed size exactly once, with site, id, number and true.
  std::vector<std::tuple<std::string, std::string, std::string, bool>> asked;
  SqliteHandle::setMp4CompletedSizeProvider(
      [&](const std::string& site, const std::string& videoId, const std::string& number, bool finished) {
        asked.emplace_back(site, videoId, number, finished);
        return kSize;
      });
  // The completed size in this summary comes from the provider's return value, and the total
  // kilobytes are kSize / 1024.
  const auto summary = SqliteHandle::allDownloadVideos(true);
  ASSERT_EQ(summary.videos.size(), 1u);
  EXPECT_EQ(summary.videos[0]->filesize, kSize);
  EXPECT_EQ(summary.videos[0]->completedsize, kSize);
  EXPECT_TRUE(summary.videos[0]->isMp4);
  EXPECT_EQ(summary.videofilesize, kSize / 1024);
  EXPECT_EQ(asked, (std::vector<std::tuple<std::string, std::string, std::string, bool>>{{"youku", "77", "3", true}}));
}

TEST_F(SqliteHandleTest, SegmentsAreStoredAllOrNone) {
  // Five hundred rows in one call check that a large registration stores every row in order.
  const auto urls = segmentUrls("many", 500);
  ASSERT_TRUE(SqliteHandle::cachedTs(urls, "key-one"));
  const Value stored = SqliteHandle::tsByM3u8Md5("key-one");
  ASSERT_EQ(stored.size(), 500u);
  EXPECT_EQ(stored[0]["url"], urls[0]);
  EXPECT_EQ(stored[499]["url"], urls[499]);

  // A row that fails in the middle takes the whole registration with it.
  {
    RawDatabase raw;
    // The trigger aborts any insert whose URL is 'bad'; it stays installed after RawDatabase
    // closes, so it acts on SqliteHandle's connection.
    ASSERT_TRUE(
        raw.execute("CREATE TRIGGER refuse BEFORE INSERT ON TSFILES WHEN NEW.tsUrl = 'bad' "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
  }
  auto withBadRow = segmentUrls("more", 500);
  // Only row 300 is refused, yet the test expects none of the 500 rows under key-two to remain.
  withBadRow[300] = "bad";
  EXPECT_FALSE(SqliteHandle::cachedTs(withBadRow, "key-two"));
  EXPECT_TRUE(SqliteHandle::tsByM3u8Md5("key-two").empty());
  // And the connection is usable afterwards.
  EXPECT_TRUE(SqliteHandle::cachedTs(segmentUrls("after", 2), "key-three"));
  EXPECT_EQ(SqliteHandle::tsByM3u8Md5("key-three").size(), 2u);
}

TEST_F(SqliteHandleTest, AReaderNeverSeesHalfOfAnotherThreadsSegmentRegistration) {
  // Forty episodes of 25 segments each give the reader many chances to land between the inserts of
  // one registration.
  constexpr int kVideos = 40;
  constexpr size_t kSegments = 25;
  // Atomic because the worker writes it while the main thread reads it in the loop condition.
  std::atomic<bool> done = false;
  std::thread worker([&] {
    for (int i = 0; i < kVideos; ++i) cache(episode(std::to_string(i), "1"), segmentUrls(std::to_string(i), kSegments));
    done = true;
  });

  std::vector<std::string> keys;
  for (int i = 0; i < kVideos; ++i) keys.push_back(keyOf(episode(std::to_string(i), "1")));
  bool sawPartial = false;
  // The loop ends when the worker finishes or after 5,000 rounds; any count between 0 and 25 would
  // mean a half-written registration was visible.
  for (int round = 0; round < 5'000 && !done; ++round) {
    for (const auto& key : keys) {
      const size_t rows = SqliteHandle::tsByM3u8Md5(key).size();
      sawPartial = sawPartial || (rows != 0 && rows != kSegments);
    }
  }
  worker.join();

  EXPECT_FALSE(sawPartial);
  const auto summary = SqliteHandle::allDownloadVideos(false);
  ASSERT_EQ(summary.videocount, kVideos);
  // Once the worker has joined, each of the 40 episodes must hold all 25 rows.
  for (const auto& video : summary.videos) EXPECT_EQ(SqliteHandle::tsByM3u8Md5(*video->m3u8UrlMd5).size(), kSegments);
}

TEST_F(SqliteHandleTest, AnOpenFailureIsReportedAndLaterCallsFailCleanly) {
  SqliteHandle::closeDatabase();
  std::filesystem::remove(SqliteHandle::dataFilePath());
  // A directory at the database path makes the open fail; the log must name the file.
  std::filesystem::create_directory(SqliteHandle::dataFilePath());
  LogCapture log;

  EXPECT_FALSE(SqliteHandle::initDatabase());
  EXPECT_TRUE(log.contains("database.sqlite3"));

  const auto video = episode("1", "1");
  // Every later call returns its failure value rather than touching a database: false, null,
  // empty, 0, or true for completedByVideo.
  EXPECT_FALSE(SqliteHandle::cachedVideo(video));
  EXPECT_FALSE(SqliteHandle::cachedTs(segmentUrls("x", 2), keyOf(video)));
  EXPECT_FALSE(SqliteHandle::updateTs(keyOf(video), "key", 10));
  EXPECT_EQ(SqliteHandle::selectCachedByM3u8Md5(keyOf(video)), nullptr);
  EXPECT_TRUE(SqliteHandle::tsByM3u8Md5(keyOf(video)).empty());
  EXPECT_TRUE(SqliteHandle::completedByVideo("1", "qq", "1"));
  EXPECT_EQ(SqliteHandle::tsCountByStatus(0, "1", "qq", "1"), 0);
  EXPECT_EQ(SqliteHandle::videoFileSize(keyOf(video)), 0);
  EXPECT_FALSE(SqliteHandle::videoIsMp4(keyOf(video)));
  const auto summary = SqliteHandle::allDownloadVideos(false);
  EXPECT_TRUE(summary.videos.empty());
  EXPECT_EQ(summary.videocount, 0);
}

TEST_F(SqliteHandleTest, ValuesWithQuotesAreStoredAndFound) {
  // Single and double quotes appear in the id, site, title and URLs to check that values reach
  // SQLite as bound values.
  auto video = episode("it's", "1", "o'k \"site\"");
  video.videoTitle = "片'名\"";
  const std::vector<std::string> urls = {"http://a/b'c.ts", "http://a/d\"e.ts"};
  const auto key = cache(video, urls, {10});

  const auto stored = SqliteHandle::selectCachedByM3u8Md5(key);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->videoid, "it's");
  EXPECT_EQ(stored->site, "o'k \"site\"");
  EXPECT_EQ(stored->videoTitle, "片'名\"");
  EXPECT_EQ(SqliteHandle::tsByM3u8Md5(key)[0]["url"], "http://a/b'c.ts");
  EXPECT_FALSE(SqliteHandle::completedByVideo("it's", "o'k \"site\"", "1"));
  // A status is a value, never a piece of the statement.
  EXPECT_EQ(SqliteHandle::tsCountByStatus("0 OR 1=1", "it's", "o'k \"site\"", "1"), 0);
  EXPECT_EQ(SqliteHandle::videoFileCompletedSize(key, "1 OR 1=1"), 0);

  EXPECT_TRUE(SqliteHandle::removeVideoBySite("o'k \"site\"", "it's", "1"));
  EXPECT_EQ(SqliteHandle::selectCachedByM3u8Md5(key), nullptr);
}

TEST_F(SqliteHandleTest, MissingTextsReadBackAsEmptyTexts) {
  // Only the three key fields are set; the episode is registered with no segment URLs.
  VideoCached bare;
  bare.videoid = "9";
  bare.site = "qq";
  bare.number = "1";
  const auto key = cache(bare, {});

  const auto stored = SqliteHandle::selectCachedByM3u8Md5(key);
  ASSERT_TRUE(stored);
  // Texts never set come back as empty strings and the size as 0.
  EXPECT_EQ(stored->videoTitle, "");
  EXPECT_EQ(stored->numberTitle, "");
  EXPECT_EQ(stored->m3u8Url, "");
  EXPECT_EQ(stored->filesize, 0);
  const auto summary = SqliteHandle::allDownloadVideos(false);
  ASSERT_EQ(summary.videos.size(), 1u);
  EXPECT_EQ(summary.videos[0]->playUrl, "");
  EXPECT_EQ(summary.videos[0]->filesize, 0);
}

TEST_F(SqliteHandleTest, ADatabaseLeftInTheCachesIsAdoptedOnceAndNeverOverAnother) {
  SqliteHandle::closeDatabase();
  NSUserDefaults::resetStandardUserDefaults();
  const auto current = SqliteHandle::dataFilePath();
  // The earlier file sits in the Caches folder under the temporary home; the current path is
  // removed so only the earlier file exists.
  const auto earlier = home_.root() / "Caches" / "database.sqlite3";
  std::ofstream(earlier) << "earlier";
  std::filesystem::remove(current);

  // With the flag unset and no current file, the call puts the earlier file's bytes at the current
  // path.
  SqliteHandle::qozDatabaseFileHandle();
  EXPECT_EQ(contentsOf(current), "earlier");
  NSUserDefaults::resetStandardUserDefaults();  // the flag was written
  EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->boolForKey("nexdaDatabaseFlag"));

  std::filesystem::remove(current);
  // With the flag now set, removing the current file and calling again leaves no file, so adoption
  // happens once.
  SqliteHandle::qozDatabaseFileHandle();
  EXPECT_FALSE(std::filesystem::exists(current));

  // Clearing the flag while a current file exists checks that adoption never overwrites an
  // existing database.
  NSUserDefaults::standardUserDefaults()->removeObjectForKey("nexdaDatabaseFlag");
  std::ofstream(current) << "current";
  SqliteHandle::qozDatabaseFileHandle();
  EXPECT_EQ(contentsOf(current), "current");
}

}  // namespace

namespace {

// Builds a sibling of the database file by appending to its name, such as "-wal" or ".unreadable".
std::filesystem::path besideDatabase(const char* suffix) {
  std::filesystem::path path = SqliteHandle::dataFilePath();
  path += suffix;
  return path;
}

// A database file that SQLite cannot read as one goes aside whole, and a fresh one takes its
// place, so new caches are stored and the failure is worded by SQLite, not "not an error".
TEST_F(SqliteHandleTest, ADamagedFileGoesAsideAndAFreshDatabaseStarts) {
  // Forty episodes of 20 segments each make the file large enough that cutting it in half
  // truncates real pages.
  const auto fill = [] {
    for (int title = 0; title < 40; ++title) cache(episode(std::to_string(title), "1"), segmentUrls("t", 20));
  };
  struct Case {
    const char* name;
    std::function<std::string()> damage;  // the bytes the file holds afterwards
  };
  // Each damage function returns the exact bytes it left in the file, so the moved-aside copy can
  // be compared with them.
  const std::vector<Case> cases{
      {"garbage",
       [] {
         SqliteHandle::closeDatabase();
         std::ofstream(SqliteHandle::dataFilePath(), std::ios::binary | std::ios::trunc) << std::string(8192, 'x');
         return contentsOf(SqliteHandle::dataFilePath());
       }},
      {"cut short",
       [fill] {
         fill();
         SqliteHandle::closeDatabase();
         const auto path = SqliteHandle::dataFilePath();
         std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
         return contentsOf(path);
       }},
  };
  for (const Case& c : cases) {
    // Opened at the start of each case so the cut-short case can fill a working database before
    // damaging it.
    ASSERT_TRUE(SqliteHandle::initDatabase()) << c.name;
    const std::string damaged = c.damage();
    const LogCapture log;
    // The open after damage must still succeed, by moving the file aside and starting fresh,
    // leaving no write error and no episodes.
    ASSERT_TRUE(SqliteHandle::initDatabase()) << c.name;
    EXPECT_EQ(contentsOf(besideDatabase(".unreadable")), damaged) << c.name;
    EXPECT_TRUE(log.contains("moved aside")) << c.name;
    EXPECT_FALSE(log.contains("not an error")) << c.name;
    EXPECT_EQ(SqliteHandle::writeError(), std::nullopt) << c.name;
    EXPECT_EQ(SqliteHandle::videoKeys(), std::set<std::string>()) << c.name;
    const auto key = cache(episode("new", "1"), segmentUrls("new", 2));
    EXPECT_TRUE(SqliteHandle::selectCachedByM3u8Md5(key)) << c.name;
    // Closing and removing both files leaves the next case with neither a database nor an old
    // moved-aside copy.
    SqliteHandle::closeDatabase();
    std::filesystem::remove(besideDatabase(".unreadable"));
    std::filesystem::remove(SqliteHandle::dataFilePath());
  }
}

// A database that cannot be opened for writing keeps its reason, which every add then reports.
TEST_F(SqliteHandleTest, ADatabaseThatCannotBeOpenedSaysWhyAndStoresNothing) {
  SqliteHandle::closeDatabase();
  // The write-ahead log that the database needs is a folder: nothing opens, for root as well.
  std::filesystem::create_directory(besideDatabase("-wal"));
  const LogCapture log;
  EXPECT_FALSE(SqliteHandle::initDatabase());
  // The failure reason is kept after the failed open; the log must contain the same text, and it
  // must not be SQLite's success message.
  const auto reason = SqliteHandle::writeError();
  ASSERT_TRUE(reason);
  EXPECT_NE(*reason, "not an error");
  EXPECT_TRUE(log.contains(*reason));
  EXPECT_FALSE(SqliteHandle::cachedVideo(episode("1", "1")));
  // The main file stays in place and no ".unreadable" copy appears, since this failure is not a
  // damaged file.
  EXPECT_TRUE(std::filesystem::exists(SqliteHandle::dataFilePath())) << "a file that is not damaged stays";
  EXPECT_FALSE(std::filesystem::exists(besideDatabase(".unreadable")));
}

TEST_F(SqliteHandleTest, AFileOnlyReadableServesItsRowsAndSaysNoChangeCanBeStored) {
  // Skipped for root, since root can write to the file regardless of its permissions.
  if (geteuid() == 0) GTEST_SKIP() << "root writes a file without write permission";
  const auto key = cache(episode("1", "1"), segmentUrls("a", 1));
  SqliteHandle::closeDatabase();
  // Only the owner may read; the open still succeeds but records a write error and logs that the
  // file can only be read.
  std::filesystem::permissions(SqliteHandle::dataFilePath(), std::filesystem::perms::owner_read);
  const LogCapture log;
  ASSERT_TRUE(SqliteHandle::initDatabase());
  EXPECT_TRUE(log.contains("can only be read"));
  EXPECT_TRUE(SqliteHandle::writeError());
  EXPECT_TRUE(SqliteHandle::selectCachedByM3u8Md5(key));
  // Reads still work on the read-only file: the episode registered before the permission change is
  // found by key and listed.
  EXPECT_EQ(SqliteHandle::videoKeys(), std::set<std::string>{key});
}

}  // namespace

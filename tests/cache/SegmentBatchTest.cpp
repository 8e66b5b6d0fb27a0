/*
 * Tests SegmentBatch::commit against a real episode folder and database. SetUp writes a
 * pending-form local playlist of three segments and registers their addresses under kVideoKey with
 * status 0. It also writes files for the first two, of 100 and 101 bytes. A commit should set the
 * batch's rows to 1 and put loopback addresses into the playlist, while a commit that cannot reach
 * the folder marks nothing.
 */
#include "cache/SegmentBatch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "cache/CacheFolder.h"
#include "cache/LocalPlaylist.h"
#include "cache/MediaPlaylist.h"
#include "core/store/SqliteHandle.h"
#include "support/TempHome.h"

namespace {

constexpr const char* kVideoKey = "0123456789abcdef0123456789abcdef";
const std::string kBase = "http://cdn.example.com/v/index.m3u8";

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An episode of three registered segments, its local playlist in pending form, and the first two
// segments' files written.
class SegmentBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SqliteHandle::initDatabase());
    episode.folder = *CacheFolder::createEpisodeFolder(episode.site, episode.videoid, episode.number);
    const MediaPlaylist playlist("#EXTM3U\n#EXTINF:10,\n0.ts\n#EXTINF:10,\n1.ts\n#EXTINF:10,\n2.ts\n#EXT-X-ENDLIST\n",
                                 kBase);
    ASSERT_TRUE(LocalPlaylist::write(episode.folder, LocalPlaylist::pendingForm(playlist)));
    std::vector<std::string> urls;
    for (const auto& segment : playlist.segments()) {
      urls.push_back(segment.address);
      segments.push_back({segment.address, segment.key, 0});
    }
    // Rows are registered in playlist order, so statuses() lines up with the segments vector by
    // index.
    ASSERT_TRUE(SqliteHandle::cachedTs(urls, kVideoKey));
    for (size_t i = 0; i < 2; ++i) {
      segments[i].size = static_cast<int64_t>(100 + i);
      // Only two files are written, so the third segment stays pending throughout.
      std::ofstream(CacheFolder::segmentPath(episode.folder, segments[i].key)) << std::string(100 + i, 'x');
    }
  }
  void TearDown() override { SqliteHandle::closeDatabase(); }

  std::vector<int64_t> statuses() const {
    std::vector<int64_t> result;
    // Reads the status column of each row under kVideoKey, in the order tsByM3u8Md5 returns them.
    for (const auto& row : SqliteHandle::tsByM3u8Md5(kVideoKey)) result.push_back(integerValue(row.at("status")));
    return result;
  }

  TempHome home;
  SegmentBatch::Episode episode{{}, "site", "42", "1"};
  std::vector<SegmentBatch::Segment> segments;
};

TEST_F(SegmentBatchTest, ACommitMarksItsRowsAndNamesItsSegmentsInThePlaylist) {
  SegmentBatch batch;
  batch.add(segments[0]);
  batch.add(segments[1]);
  // commit returns the committed addresses in the order they were added and empties the batch;
  // rows 0 and 1 become 1, row 2 stays 0.
  EXPECT_EQ(batch.commit(episode), (std::vector<std::string>{segments[0].url, segments[1].url}));
  EXPECT_TRUE(batch.empty());
  EXPECT_EQ(statuses(), (std::vector<int64_t>{1, 1, 0}));

  const std::string playlist = readFile(CacheFolder::playlistPath(episode.folder));
  for (size_t i = 0; i < segments.size(); ++i) {
    const bool done = i < 2;
    // A committed segment loses its "#CUSTOMER" marker and gains its loopback address; the third
    // keeps its marker.
    EXPECT_EQ(playlist.find("#CUSTOMER" + segments[i].key) == std::string::npos, done) << i;
    const auto address = CacheFolder::loopbackAddress("site", "42", "1", segments[i].key);
    EXPECT_EQ(playlist.find(address) != std::string::npos, done) << i;
  }
  // Nothing left: a second commit changes nothing.
  EXPECT_TRUE(batch.commit(episode).empty());
  EXPECT_EQ(readFile(CacheFolder::playlistPath(episode.folder)), playlist);
}

// A step that fails leaves every row of the batch pending, to be fetched again.
TEST_F(SegmentBatchTest, ACommitThatCannotReachTheFolderMarksNothing) {
  SegmentBatch batch;
  batch.add(segments[0]);
  // With the folder gone the playlist cannot be rewritten: nothing is returned or marked, the
  // batch is still emptied, and the folder is not recreated.
  std::filesystem::remove_all(episode.folder);
  EXPECT_TRUE(batch.commit(episode).empty());
  EXPECT_TRUE(batch.empty());
  EXPECT_EQ(statuses(), (std::vector<int64_t>{0, 0, 0}));
  EXPECT_FALSE(std::filesystem::exists(episode.folder));
}

}  // namespace

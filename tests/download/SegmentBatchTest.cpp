/*
 * Tests SegmentBatch::commit on the fixture's episode. A commit marks the added rows done (status
 * 1), replaces their pending playlist lines with loopback addresses, and empties the batch.
 * Committing an empty batch reports no urls and no failure. When the folder is gone, the commit
 * reports the system's reason, marks no row, and still empties the batch.
 */
#include "download/SegmentBatch.h"

#include <gtest/gtest.h>

#include <fstream>

#include "RegisteredEpisodeFixture.h"
#include "download/CacheFolder.h"

namespace {

// The first two segments' files written.
class SegmentBatchTest : public RegisteredEpisodeFixture {
 protected:
  void SetUp() override {
    RegisteredEpisodeFixture::SetUp();
    for (size_t i = 0; i < 2; ++i) {
      // Sizes 100 and 101 match the bytes written, so each file agrees with its recorded size.
      segments[i].size = static_cast<int64_t>(100 + i);
      std::ofstream(CacheFolder::segmentPath(episode.folder, segments[i].key)) << std::string(100 + i, 'x');
    }
  }
};

TEST_F(SegmentBatchTest, ACommitMarksItsRowsAndNamesItsSegmentsInThePlaylist) {
  SegmentBatch batch;
  batch.add(segments[0]);
  batch.add(segments[1]);
  const auto committed = batch.commit(episode);
  EXPECT_EQ(committed.urls, (std::vector<std::string>{segments[0].url, segments[1].url}));
  EXPECT_FALSE(committed.failure);
  EXPECT_TRUE(batch.empty());
  EXPECT_EQ(statuses(), (std::vector<int64_t>{1, 1, 0}));

  const std::string playlist = readFile(CacheFolder::playlistPath(episode.folder));
  for (size_t i = 0; i < segments.size(); ++i) {
    const bool done = i < 2;
    // Only segment 2, which was never added, keeps its "#CUSTOMER" pending line.
    EXPECT_EQ(playlist.find("#CUSTOMER" + segments[i].key) == std::string::npos, done) << i;
    const auto address = CacheFolder::loopbackAddress("site", "42", "1", segments[i].key);
    EXPECT_EQ(playlist.find(address) != std::string::npos, done) << i;
  }
  // Nothing left: a second commit changes nothing, and that is no failure.
  const auto again = batch.commit(episode);
  EXPECT_TRUE(again.urls.empty());
  EXPECT_FALSE(again.failure);
  EXPECT_EQ(readFile(CacheFolder::playlistPath(episode.folder)), playlist);
}

// A step that fails leaves every row of the batch pending, to be fetched again.
TEST_F(SegmentBatchTest, ACommitThatCannotReachTheFolderMarksNothing) {
  SegmentBatch batch;
  batch.add(segments[0]);
  // With the folder removed, the playlist step cannot run.
  std::filesystem::remove_all(episode.folder);
  const auto committed = batch.commit(episode);
  EXPECT_TRUE(committed.urls.empty());
  ASSERT_TRUE(committed.failure) << "a failed commit is told apart from an empty one";
  EXPECT_NE(committed.failure->find("No such file or directory"), std::string::npos) << *committed.failure;
  EXPECT_TRUE(batch.empty());
  EXPECT_EQ(statuses(), (std::vector<int64_t>{0, 0, 0}));
  // A failed commit does not recreate the folder.
  EXPECT_FALSE(std::filesystem::exists(episode.folder));
}

}  // namespace

#include "download/SegmentWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <optional>

#include "RegisteredEpisodeFixture.h"
#include "download/CacheFolder.h"
#include "download/LocalPlaylist.h"

namespace {

// Nothing written yet, and a writer whose commits' answers are recorded.
class SegmentWriterTest : public RegisteredEpisodeFixture {
 protected:
  void TearDown() override {
    writer.settle(true);
    RegisteredEpisodeFixture::TearDown();
  }

  // The segment's file as the HTTP client leaves it, handed to the writer with what a check of its
  // body as it arrived found (nothing: the writer reads the file).
  void store(size_t index, const std::string& body, std::optional<bool> media = std::nullopt) {
    std::ofstream(CacheFolder::segmentPath(episode.folder, segments[index].key), std::ios::binary) << body;
    segments[index].size = static_cast<int64_t>(body.size());
    writer.adopt(episode.folder, segments[index], media, true);
  }
  static std::string packets(size_t index) { return std::string(188 * (index + 1), static_cast<char>(0x47)); }
  void store(size_t index) { store(index, packets(index)); }
  void commit(bool finishes) {
    writer.commit(episode, finishes, [this](SegmentBatch::Result result) {
      std::lock_guard lock(mutex);
      answers.push_back(std::move(result.urls));
    });
  }
  std::mutex mutex;
  std::vector<std::vector<std::string>> answers;
  SegmentWriter writer;
};

// Each commit takes what was written before it was asked for, whatever runs when; the one that
// carries the episode's last segments also ends its playlist.
TEST_F(SegmentWriterTest, ACommitTakesTheSegmentsAdoptedBeforeItAndTheLastEndsThePlaylist) {
  store(0);
  commit(false);
  store(1);
  store(2);
  commit(true);
  writer.settle(false);

  const std::vector<std::vector<std::string>> expected = {{segments[0].url}, {segments[1].url, segments[2].url}};
  EXPECT_EQ(answers, expected);
  EXPECT_EQ(statuses(), (std::vector<int64_t>{1, 1, 1}));
  for (size_t i = 0; i < segments.size(); ++i) {
    EXPECT_EQ(readFile(CacheFolder::segmentPath(episode.folder, segments[i].key)), packets(i));
  }
  const std::string text = playlist();
  EXPECT_EQ(text.find("#CUSTOMER"), std::string::npos);
  EXPECT_EQ(text.find(LocalPlaylist::kEndMarker), std::string::npos);
  EXPECT_NE(text.find(LocalPlaylist::kEndTag), std::string::npos);
}

// A segment whose file is no media (a page in its place) is removed and stays pending, and the
// episode it leaves incomplete keeps its playlist open even when the commit was asked to end it.
TEST_F(SegmentWriterTest, ASegmentThatIsNoMediaStaysPendingAndThePlaylistOpen) {
  store(0);
  store(1, "<html><body>not found</body></html>");
  commit(false);
  store(2);
  commit(true);
  writer.settle(false);

  const std::vector<std::vector<std::string>> expected = {{segments[0].url}, {segments[2].url}};
  EXPECT_EQ(answers, expected);
  EXPECT_EQ(statuses(), (std::vector<int64_t>{1, 0, 1}));
  const std::string text = playlist();
  EXPECT_NE(text.find("#CUSTOMER" + segments[1].key), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(CacheFolder::segmentPath(episode.folder, segments[1].key)));
  EXPECT_NE(text.find(LocalPlaylist::kEndMarker), std::string::npos);
  EXPECT_EQ(text.find(LocalPlaylist::kEndTag), std::string::npos);
}

// Segments checked as they arrived go with the next operation, in the order they were adopted
// among those the writer reads; one found no media is removed and leaves the playlist open.
TEST_F(SegmentWriterTest, SegmentsCheckedAsTheyArrivedKeepTheirOrderAndTheirVerdict) {
  store(0, packets(0), true);
  store(1);
  commit(false);
  store(2, packets(2), false);
  commit(true);
  writer.settle(false);

  const std::vector<std::vector<std::string>> expected = {{segments[0].url, segments[1].url}, {}};
  EXPECT_EQ(answers, expected);
  EXPECT_EQ(statuses(), (std::vector<int64_t>{1, 1, 0}));
  EXPECT_FALSE(std::filesystem::exists(CacheFolder::segmentPath(episode.folder, segments[2].key)));
  EXPECT_NE(playlist().find(LocalPlaylist::kEndMarker), std::string::npos);
}

}  // namespace

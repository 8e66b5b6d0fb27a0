#include "cache/SegmentWriter.h"

#include <gtest/gtest.h>

#include <mutex>

#include "RegisteredEpisodeFixture.h"
#include "cache/CacheFolder.h"
#include "cache/LocalPlaylist.h"

namespace {

// Nothing written yet, and a writer whose commits' answers are recorded.
class SegmentWriterTest : public RegisteredEpisodeFixture {
 protected:
  void TearDown() override {
    writer.settle(true);
    RegisteredEpisodeFixture::TearDown();
  }

  void write(size_t index) {
    const std::string body = "segment " + std::to_string(index);
    segments[index].size = static_cast<int64_t>(body.size());
    writer.write(episode.folder, segments[index], body);
  }
  void commit(bool finishes) {
    writer.commit(episode, finishes, [this](std::vector<std::string> urls) {
      std::lock_guard lock(mutex);
      answers.push_back(std::move(urls));
    });
  }
  std::mutex mutex;
  std::vector<std::vector<std::string>> answers;
  SegmentWriter writer;
};

// Each commit takes what was written before it was asked for, whatever runs when; the one that
// carries the episode's last segments also ends its playlist.
TEST_F(SegmentWriterTest, ACommitTakesTheSegmentsWrittenBeforeItAndTheLastEndsThePlaylist) {
  write(0);
  commit(false);
  write(1);
  write(2);
  commit(true);
  writer.settle(false);

  const std::vector<std::vector<std::string>> expected = {{segments[0].url}, {segments[1].url, segments[2].url}};
  EXPECT_EQ(answers, expected);
  EXPECT_EQ(statuses(), (std::vector<int64_t>{1, 1, 1}));
  for (size_t i = 0; i < segments.size(); ++i) {
    EXPECT_EQ(readFile(CacheFolder::segmentPath(episode.folder, segments[i].key)), "segment " + std::to_string(i));
  }
  const std::string text = playlist();
  EXPECT_EQ(text.find("#CUSTOMER"), std::string::npos);
  EXPECT_EQ(text.find(LocalPlaylist::kEndMarker), std::string::npos);
  EXPECT_NE(text.find(LocalPlaylist::kEndTag), std::string::npos);
}

// A segment whose file cannot be written stays pending, and the episode it leaves incomplete keeps
// its playlist open even when the commit was asked to end it.
TEST_F(SegmentWriterTest, ASegmentThatCannotBeWrittenStaysPendingAndThePlaylistOpen) {
  std::filesystem::create_directory(CacheFolder::segmentPath(episode.folder, segments[1].key));
  write(0);
  write(1);
  commit(false);
  write(2);
  commit(true);
  writer.settle(false);

  const std::vector<std::vector<std::string>> expected = {{segments[0].url}, {segments[2].url}};
  EXPECT_EQ(answers, expected);
  EXPECT_EQ(statuses(), (std::vector<int64_t>{1, 0, 1}));
  const std::string text = playlist();
  EXPECT_NE(text.find("#CUSTOMER" + segments[1].key), std::string::npos);
  EXPECT_NE(text.find(LocalPlaylist::kEndMarker), std::string::npos);
  EXPECT_EQ(text.find(LocalPlaylist::kEndTag), std::string::npos);
}

}  // namespace

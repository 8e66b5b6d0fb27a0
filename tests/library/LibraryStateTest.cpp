/*
 * Tests LibraryState on a real download database and the shared download manager, with HeardLog
 * writing each observer call as one line so a test can compare the calls a step made, in order.
 * Episodes come from CachedEpisodes, which registers each one newer than the last, so the
 * unfinished list shows them in reverse order of creation. A test first reads the rows with
 * reload, showList or refresh and drains the log with take. It then makes a change, tells the
 * state of it, and checks what was told along with the rows, titles, size line, speed and badge.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CachedEpisodes.h"
#include "core/store/SqliteHandle.h"
#include "download/DownloadControl.h"
#include "download/VideoDownloader.h"
#include "library/LibraryState.h"
#include "platform/net/BandwidthMeter.h"
#include "support/AppSandbox.h"

namespace {

using List = LibraryState::List;
using RowExit = LibraryStateObserver::RowExit;

// Writes down what the state tells, one line a call.
class HeardLog : public LibraryStateObserver {
 public:
  void rowsDidReset() override { heard.push_back("reset"); }
  void rowWasRemoved(size_t row, RowExit exit) override {
    // Only Finished is written as finished; any other exit is written as dismissed.
    heard.push_back("removed " + std::to_string(row) + (exit == RowExit::Finished ? " finished" : " dismissed"));
  }
  void rowDidChange(size_t row) override { heard.push_back("changed " + std::to_string(row)); }
  void summaryDidChange() override { heard.push_back("summary"); }
  void badgeDidChange() override { heard.push_back("badge"); }
  // Returns the calls heard so far and empties the log, so each check sees only the calls since
  // the last take.
  std::vector<std::string> take() { return std::exchange(heard, {}); }

  std::vector<std::string> heard;
};

// The state on a real download database in the sandbox's home, with no screen.
class LibraryStateTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so the state already exists when it is given the log,
  // and the database is open before any test writes a record.
  LibraryStateTest() {
    EXPECT_TRUE(SqliteHandle::initDatabase());
    state.setObserver(log);
  }
  // The manager is shared by every test, so downloaders a test tracked are cancelled here and not
  // carried into the next test.
  ~LibraryStateTest() override { CachedEpisodes::manager()->cancelAllDownloads(); }

  std::vector<std::string> shownTitles() const {
    std::vector<std::string> titles;
    // A row with no title shows as an empty string.
    for (const auto& video : state.rows()) titles.push_back(video->videoTitle.value_or(""));
    return titles;
  }

  // Declared first, so it is built before episodes takes its server and clock.
  AppSandbox sandbox;
  CachedEpisodes episodes{sandbox.server(), sandbox.time()};
  std::shared_ptr<HeardLog> log = std::make_shared<HeardLog>();
  // Built on the shared manager, whose downloaders give the rows their downloading and waiting
  // flags.
  LibraryState state{CachedEpisodes::manager()};
};

TEST_F(LibraryStateTest, ReadsTheChosenListNewestFirstWithTheManagersStateOverIt) {
  // Bytes done: A 2048, B 1024, C 1000, D 4096; D is then finished and leaves the unfinished list.
  const auto active = episodes.cached("A", 2048);
  const auto waiting = episodes.cached("B", 1024);
  episodes.cached("C", 1000);
  const auto done = episodes.cached("D", 4096);
  CachedEpisodes::finish(*done);
  CachedEpisodes::track(*active);
  // A second tracked downloader waits while A is active.
  ASSERT_TRUE(CachedEpisodes::track(*waiting)->isWaiting());

  state.showList(List::Unfinished);
  EXPECT_EQ(log->take(), (std::vector<std::string>{"reset", "summary"}));
  ASSERT_EQ(shownTitles(), (std::vector<std::string>{"片名C", "片名B", "片名A"}));
  const auto& rows = state.rows();
  // C has no downloader, so its row is not downloading.
  EXPECT_FALSE(rows[0]->isDownloading);
  EXPECT_TRUE(rows[1]->isDownloading && rows[1]->isWaiting);
  EXPECT_TRUE(rows[2]->isDownloading && !rows[2]->isWaiting);
  // Whole kilobytes of each row: 0 + 1 + 2.
  EXPECT_EQ(state.sizeLine(), "共3个视频，已占用3.00KB");
  EXPECT_TRUE(state.showsSpeed());
  // A was made first, so it is the last of three rows.
  EXPECT_EQ(state.rowOfKey(CachedEpisodes::keyOf(*active)), 2u);
  // A row past the end and a negative row both give nothing.
  EXPECT_FALSE(state.rowAt(3));
  EXPECT_FALSE(state.rowAt(-1));

  state.showList(List::Finished);
  // Showing the finished list tells the badge first, then the new rows.
  EXPECT_EQ(log->take(), (std::vector<std::string>{"badge", "reset", "summary"}));
  EXPECT_EQ(shownTitles(), (std::vector<std::string>{"片名D"}));
  EXPECT_TRUE(state.rows()[0]->completed);
  EXPECT_FALSE(state.showsSpeed()) << "no finished row downloads";
}

TEST_F(LibraryStateTest, AReadTellsAResetOnlyWhenTheRowsAreOtherRows) {
  episodes.cached("A");
  state.reload();
  // The first read's calls are drained so that only the refresh's calls are checked.
  log->take();
  state.refresh();
  // The same rows as before: only the summary is told.
  EXPECT_EQ(log->take(), (std::vector<std::string>{"summary"}));
  episodes.cached("B");
  state.refresh();
  EXPECT_EQ(log->take(), (std::vector<std::string>{"reset", "summary"}));
  EXPECT_EQ(shownTitles(), (std::vector<std::string>{"片名B", "片名A"}));
}

TEST_F(LibraryStateTest, ALeavingVideoTakesItsOwnRowOnlyWhenNothingElseChanged) {
  struct Case {
    const char* name;
    // What happened to the middle row's video B (and perhaps others) before the read.
    void (*change)(CachedEpisodes& episodes, const VideoCached& b);
    RowExit exit;
    std::vector<std::string> heard;
    std::vector<std::string> titles;
  };
  // Before each change the rows are C, B, A, so B is row 1. A single removal is told only when the
  // rows read afterwards are the old rows less B. With D added the counts disagree and a reset is
  // told instead. A B still on record gives no removal at all.
  const Case cases[] = {
      {"finished",
       [](CachedEpisodes&, const VideoCached& b) { CachedEpisodes::finish(b); },
       RowExit::Finished,
       {"removed 1 finished", "summary"},
       {"片名C", "片名A"}},
      {"deleted",
       [](CachedEpisodes&, const VideoCached& b) {
         CachedEpisodes::manager()->removeVideoBySite(*b.site, *b.videoid, *b.number);
       },
       RowExit::Dismissed,
       {"removed 1 dismissed", "summary"},
       {"片名C", "片名A"}},
      {"finished while another was added",
       [](CachedEpisodes& all, const VideoCached& b) {
         CachedEpisodes::finish(b);
         all.cached("D");
       },
       RowExit::Finished,
       {"reset", "summary"},
       {"片名D", "片名C", "片名A"}},
      {"still there",
       [](CachedEpisodes&, const VideoCached&) {},
       RowExit::Dismissed,
       {"summary"},
       {"片名C", "片名B", "片名A"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // From an empty database.
    SqliteHandle::closeDatabase();
    std::filesystem::remove(SqliteHandle::dataFilePath());
    ASSERT_TRUE(SqliteHandle::initDatabase());
    episodes.cached("A");
    const auto b = episodes.cached("B");
    episodes.cached("C");
    state.reload();
    log->take();
    c.change(episodes, *b);
    // The key names the row that leaves, and the exit is passed on with the removal.
    state.videoLeft(CachedEpisodes::keyOf(*b), c.exit);
    EXPECT_EQ(log->take(), c.heard);
    EXPECT_EQ(shownTitles(), c.titles);
  }
}

TEST_F(LibraryStateTest, AProgressReportUpdatesItsRowWhereItStands) {
  const auto a = episodes.cached("A", 1024);
  const auto b = episodes.cached("B", 2048);
  state.reload();
  const auto downloader = CachedEpisodes::track(*a);
  log->take();
  // Row 0 is B, newer than A; its pointer is kept to check that it is not replaced.
  const auto other = state.rows()[0];

  // A's segment 1 completes with 3072 bytes on top of the 1024 on segment 0, giving 4096.
  episodes.progress(*a, 1, 3072);
  // Bytes of another row that no report told of yet.
  episodes.progress(*b, 1, 5120);
  state.videoProgressed(CachedEpisodes::keyOf(*a));
  EXPECT_EQ(log->take(), (std::vector<std::string>{"changed 1", "summary"}));
  const auto& reported = *state.rows()[1];
  EXPECT_EQ(reported.completedsize, 4096);
  EXPECT_EQ(reported.filesize, 4096);
  EXPECT_TRUE(reported.isDownloading);
  EXPECT_EQ(state.rows()[0], other) << "the other row was not read again";
  EXPECT_EQ(other->completedsize, 2048);
  // A's 4096 bytes count as 4 KB, and B's row still holds 2048 bytes, 2 KB, since it was not read
  // again: 6.00KB.
  EXPECT_EQ(state.sizeLine(), "共2个视频，已占用6.00KB");
  EXPECT_TRUE(state.showsSpeed());

  // The other row's download began with no word of its own: the next report tells its row too.
  CachedEpisodes::track(*b);
  state.videoProgressed(CachedEpisodes::keyOf(*a));
  // Both rows are told, in row order, because B's row went from not downloading to downloading.
  EXPECT_EQ(log->take(), (std::vector<std::string>{"changed 0", "changed 1", "summary"}));
  EXPECT_TRUE(other->isDownloading);

  // An unknown key tells nothing, not even a summary.
  state.videoProgressed("no such video");
  EXPECT_TRUE(log->take().empty());
}

TEST_F(LibraryStateTest, AProgressReportReadsTheRowsAgainWhenTheListHoldsOtherVideos) {
  const auto a = episodes.cached("A", 100);
  episodes.cached("B");
  state.reload();
  CachedEpisodes::track(*a);
  log->take();
  // C was added after the read, so the list now differs, and the report resets and reads every
  // row.
  episodes.cached("C");
  state.videoProgressed(CachedEpisodes::keyOf(*a));
  EXPECT_EQ(log->take(), (std::vector<std::string>{"reset", "summary"}));
  EXPECT_EQ(shownTitles(), (std::vector<std::string>{"片名C", "片名B", "片名A"}));
  EXPECT_TRUE(state.rows()[2]->isDownloading);
}

TEST_F(LibraryStateTest, ARowTakesTheManagersStateWhenItsDownloadStopsOrStarts) {
  const auto a = episodes.cached("A");
  episodes.cached("B");
  state.reload();
  log->take();
  CachedEpisodes::track(*a);
  // A's row is row 1, below B.
  state.videoStateChanged(CachedEpisodes::keyOf(*a));
  EXPECT_EQ(log->take(), (std::vector<std::string>{"changed 1", "summary"}));
  EXPECT_TRUE(state.rows()[1]->isDownloading);
  EXPECT_TRUE(state.showsSpeed());

  // After the cancel no row is downloading, so the speed is hidden too.
  CachedEpisodes::manager()->cancelDownload(CachedEpisodes::keyOf(*a));
  state.videoStateChanged(CachedEpisodes::keyOf(*a));
  EXPECT_EQ(log->take(), (std::vector<std::string>{"changed 1", "summary"}));
  EXPECT_FALSE(state.rows()[1]->isDownloading);
  EXPECT_FALSE(state.showsSpeed());
}

TEST_F(LibraryStateTest, TheSpeedKeepsItsLastTextBelowOneKilobyteASecond) {
  const auto a = episodes.cached("A");
  CachedEpisodes::track(*a);
  // This recorded total gives the same text as an average of 5000 does in the speed test below.
  BandwidthMeter::shared().record(5000 * 5);
  state.reload();
  EXPECT_EQ(state.speed(), "6.7KB/s");
  BandwidthMeter::shared().reset();
  // This total gives no text, as an average of 1000 does, so the earlier text stays while a row
  // still downloads.
  BandwidthMeter::shared().record(1000 * 5);
  state.videoProgressed(CachedEpisodes::keyOf(*a));
  EXPECT_TRUE(state.showsSpeed());
  EXPECT_EQ(state.speed(), "6.7KB/s");
  // The meter is shared, so it is reset before the next test.
  BandwidthMeter::shared().reset();
}

TEST_F(LibraryStateTest, TheBadgeCountsFinishesUntilTheFinishedListIsShown) {
  EXPECT_FALSE(state.showsBadge());
  // With no finishes the text is 0 and the badge is hidden.
  EXPECT_EQ(state.badgeText(), "0");
  state.countFinish();
  state.countFinish();
  EXPECT_EQ(log->take(), (std::vector<std::string>{"badge", "badge"}));
  EXPECT_TRUE(state.showsBadge());
  EXPECT_EQ(state.badgeText(), "2");
  // Showing the finished list clears the count, and switching back does not bring it back.
  state.showList(List::Finished);
  EXPECT_FALSE(state.showsBadge());
  EXPECT_EQ(state.badgeText(), "0");
  state.showList(List::Unfinished);
  state.countFinish();
  EXPECT_EQ(state.badgeText(), "1");
}

TEST(LibraryStateSpeedTest, SpeedTextFromTheAverageBandwidth) {
  struct Case {
    uint64_t average;
    std::optional<std::string> text;
  };
  // Averages of 1000 and 0 give no text; each of the others gives its text with one decimal.
  for (const auto& c : {Case{5000, "6.7KB/s"}, Case{60000, "72.5KB/s"}, Case{200000, "216.4KB/s"},
                        Case{1000, std::nullopt}, Case{0, std::nullopt}, Case{10240, "13.3KB/s"}}) {
    EXPECT_EQ(LibraryState::speedText(c.average), c.text) << c.average;
  }
}

}  // namespace

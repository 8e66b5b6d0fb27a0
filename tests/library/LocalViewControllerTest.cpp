/*
 * Drives LocalViewController on a ScreenHarness with a fake backend, virtual time, a real download
 * database and the shared DownloadControl. Records come from CachedEpisodes, newest first. Tests
 * launch the screen and act through taps, row action sheets and AlertStack answers, or call the
 * screen's downloader delegate methods directly. They then read the table cells, the top bar
 * labels and the badge. The last two tests serve real HLS episodes from the fake site and wait on
 * the harness while the manager fetches them, and segues to the player and detail screens land in
 * recorders that keep what was handed over.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CachedEpisodes.h"
#include "core/store/PListHandle.h"
#include "core/store/SqliteHandle.h"
#include "download/DownloadControl.h"
#include "download/LocalPlaylist.h"
#include "download/VideoDownloader.h"
#include "library/LocalDownloadingCell.h"
#include "library/LocalViewController.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/net/BandwidthMeter.h"
#include "platform/net/NetworkState.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "support/DetailInputRecorder.h"
#include "support/HangGuard.h"
#include "support/PlayerInputRecorder.h"
#include "support/ScreenHarness.h"

namespace {

class AddListener : public AddDownloadDelegate {
 public:
  void addDownloadFinished(const std::shared_ptr<VideoDownloader>&, const std::optional<NSError>& errorInfo) override {
    ++answers;
    // Counts every answer and, of those, the ones that carry an error.
    failed += errorInfo ? 1 : 0;
  }
  int answers = 0;
  int failed = 0;
};

class LocalViewControllerTest : public ::testing::Test {
 protected:
  LocalViewControllerTest() {
    // Both segues are registered before any screen shows, so a play or detail tap lands in a
    // recorder; only the player segue is modal.
    harness.segue<PlayerInputRecorder>("toPlay", UIStoryboardSegueKind::Modal);
    harness.segue<DetailInputRecorder>("toDetail");
    EXPECT_TRUE(SqliteHandle::initDatabase());
  }
  ~LocalViewControllerTest() override {
    DownloadControl::sharedInstance()->cancelAllDownloads();
    // Cancelling can leave operations on the add queue; waiting until it is empty, bounded by
    // kHangGuard, keeps them out of the next test.
    RunLoop::main().runUntil([] { return DownloadControl::sharedInstance()->addQueue().operationCount() == 0; },
                             kHangGuard);
  }

  // These helpers forward to CachedEpisodes so the tests read as plain calls.
  static std::shared_ptr<DownloadControl> manager() ASSERT_CAPABILITY(mainThread) { return CachedEpisodes::manager(); }
  static std::string keyOf(const VideoCached& video) { return CachedEpisodes::keyOf(video); }
  std::shared_ptr<VideoCached> cached(const std::string& id, int64_t doneBytes = 0) {
    return episodes.cached(id, doneBytes);
  }
  static std::shared_ptr<VideoDownloader> track(const VideoCached& video) { return CachedEpisodes::track(video); }
  // An HLS episode of `count` segments on the fake site at /<id>/index.m3u8.
  void serve(const std::string& id, size_t count, double delay) {
    auto& server = harness.server();
    std::string playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXT-X-PLAYLIST-TYPE:VOD\n";
    for (size_t index = 0; index < count; ++index) {
      // Each segment is a ten-second entry named by its index, so a count of 2 lists 0.ts and
      // 1.ts.
      playlist += "#EXTINF:10.0,\n" + std::to_string(index) + ".ts\n";
      BackendServer::Reply segment;
      // Whole MPEG-TS packets: 188 bytes each, every one opening with the sync byte.
      segment.body = std::string((5 + index) * 188, '\x47');
      segment.delaySeconds = delay;
      server.setReply("/" + id + "/" + std::to_string(index) + ".ts", segment);
    }
    server.setText("/" + id + "/index.m3u8", playlist + "#EXT-X-ENDLIST\n");
  }
  // Adds the two served episodes: the first caches, the second waits its turn.
  void addActiveAndWaiting(const std::string& active, const std::string& waiting) {
    const auto listener = std::make_shared<AddListener>();
    manager()->addDownload(episodes.record(active), listener);
    // Each add is answered before the next one is made, so the first episode reaches the manager
    // first and becomes the active one.
    ASSERT_TRUE(harness.until([&] { return listener->answers == 1; }));
    manager()->addDownload(episodes.record(waiting), listener);
    ASSERT_TRUE(harness.until([&] { return listener->answers == 2; }));
    ASSERT_EQ(listener->failed, 0);
    // The second episode must already be held by the manager as waiting.
    const auto queued = manager()->downloaderForKey(keyOf(*episodes.record(waiting)));
    ASSERT_TRUE(queued && queued->isWaiting());
  }
  // The episode's local playlist, which a move to finished closes.
  static void writePlaylist(const VideoCached& video) {
    // The folder is the one the manager names for the video; the test stops if there is none.
    const auto folder = DownloadControl::videoDocFilePathForSite(*video.site, *video.videoid, *video.number);
    ASSERT_TRUE(folder);
    std::filesystem::create_directories(*folder);
    ASSERT_TRUE(LocalPlaylist::write(*folder, "#EXTM3U\n#CUSTONER END LIST\n"));
  }
  static void finishInDatabase(const VideoCached& video) { CachedEpisodes::finish(video); }

  void launch() {
    screen = harness.show<LocalViewController>();
    // The first layout gives the table and the top bar their frames before any cell or label is
    // read.
    harness.layout();
  }
  std::shared_ptr<UITableView> table() const { return harness.driver().find<UITableView>(); }
  std::shared_ptr<LocalDownloadingCell> cell(long row) const {
    // A cell that is not a LocalDownloadingCell, or no cell at all, gives null, which shownTitles
    // writes as <no cell>.
    return std::dynamic_pointer_cast<LocalDownloadingCell>(table()->cellForRowAtIndexPath({0, row}));
  }
  std::vector<std::string> shownTitles() const {
    std::vector<std::string> titles;
    for (long row = 0; row < table()->numberOfRowsInSection(0); ++row) {
      const auto shown = cell(row);
      titles.push_back(shown ? shown->lb_title()->text() : "<no cell>");
    }
    return titles;
  }
  // The top bar's size line, found by what it starts with.
  std::shared_ptr<UILabel> sizeLine() const {
    // The first view whose text starts with that character, or null when none shows.
    const auto found = harness.driver().findByLeadingText("共");
    return found.empty() ? nullptr : std::dynamic_pointer_cast<UILabel>(found.front());
  }
  // tap answers nullopt when it found and touched the text; any other answer fails the test and
  // names the text.
  void tap(const std::string& text) { ASSERT_EQ(harness.touchScreen().tap(text), std::nullopt) << text; }
  std::shared_ptr<UIActionSheet> sheetOfRow(long row) {
    EXPECT_TRUE(harness.driver().tapRow(*table(), {0, row}));
    // Tapping a row raises its sheet; the last visible sheet is the newest one, or null when none
    // shows.
    const auto sheets = AlertStack::shared().visibleActionSheets();
    return sheets.empty() ? nullptr : sheets.back();
  }
  std::shared_ptr<PlayerInputRecorder> player() {
    // The modal transition has to run its course before the presented player can be read.
    harness.advance(UIViewController::kTransitionDuration);
    return harness.presented<PlayerInputRecorder>();
  }

  ScreenHarness harness;
  CachedEpisodes episodes{harness.server(), harness.time()};
  std::shared_ptr<LocalViewController> screen;
};

TEST_F(LocalViewControllerTest, TheTopBarShowsTheSpeedOnlyWhileARowIsCaching) {
  const auto video = cached("1", 4096);
  launch();
  // A single video of 4096 bytes.
  EXPECT_EQ(sizeLine()->text(), "共1个视频，已占用4.00KB");
  EXPECT_TRUE(screen->speedLabel()->isHidden()) << "nothing caching";

  const auto downloader = track(*video);
  // This total gives 6.7KB/s, as an average of 5000 does in LibraryState's speed test.
  BandwidthMeter::shared().record(5000 * 5);
  screen->downloadDidReceiveBytes(downloader, 100);
  EXPECT_FALSE(screen->speedLabel()->isHidden());
  EXPECT_EQ(screen->speedLabel()->text(), "6.7KB/s");
  BandwidthMeter::shared().reset();
  BandwidthMeter::shared().record(1000 * 5);
  screen->downloadDidReceiveBytes(downloader, 100);
  EXPECT_EQ(screen->speedLabel()->text(), "6.7KB/s") << "below 1 KB/s the label keeps its text";
}

TEST_F(LocalViewControllerTest, TheSizeLineShowsWholeBesideTheSpeedOrWithout) {
  const auto first = cached("1", 119572);
  cached("2", 105441);
  launch();
  // Each video's whole kilobytes: 116 + 102.
  ASSERT_EQ(sizeLine()->text(), "共2个视频，已占用218.00KB");
  // The line counts as whole when it is at least as wide as its text and ends at least 10 points
  // inside the view's right edge.
  const auto whole = [&] {
    const auto line = sizeLine();
    return line->frame().width() >= line->intrinsicContentSize().width &&
           line->frame().maxX() <= screen->view()->bounds().width() - 10;
  };
  EXPECT_TRUE(whole()) << "no speed shows";

  const auto downloader = track(*first);
  // This rate gives the longest text among the speed cases, the hardest one to fit beside.
  BandwidthMeter::shared().record(200000 * 5);
  screen->downloadDidReceiveBytes(downloader, 100);
  ASSERT_FALSE(screen->speedLabel()->isHidden());
  EXPECT_TRUE(whole()) << "beside " << screen->speedLabel()->text();
  // The size line must start to the right of the speed label's left edge plus the width of its
  // text.
  EXPECT_GE(sizeLine()->frame().minX(),
            screen->speedLabel()->frame().minX() + screen->speedLabel()->intrinsicContentSize().width)
      << "and clear of the speed";
  BandwidthMeter::shared().reset();
}

TEST_F(LocalViewControllerTest, TheActionSheetOffersWhatTheRowsStateAllows) {
  const auto caching = cached("1");
  const auto pausedEmpty = cached("2");
  // One byte on record is enough to set it apart from the empty paused row.
  const auto pausedPartly = cached("3", 1);
  // Only video 1 is tracked, so its row, the bottom one, reads as caching.
  track(*caching);
  launch();
  ASSERT_EQ(shownTitles(), (std::vector<std::string>{"片名3", "片名2", "片名1"}));
  EXPECT_EQ(cell(2)->btn_action()->currentTitle(), "缓存中");
  EXPECT_EQ(cell(1)->btn_action()->currentTitle(), "已暂停");
  struct Case {
    long row;
    std::vector<std::string> buttons;
    long destructive;
  };
  // The caching row offers a pause, and both paused rows offer caching and playing. Only the row
  // with bytes on record adds the move to finished, which is destructive at index 4; -1 means no
  // destructive button.
  for (const auto& c : {Case{2, {"取消", "播放", "暂停缓存"}, -1}, Case{1, {"取消", "播放", "缓存", "播放并缓存"}, -1},
                        Case{0, {"取消", "播放", "缓存", "播放并缓存", "移至已完成"}, 4}}) {
    const auto sheet = sheetOfRow(c.row);
    ASSERT_TRUE(sheet) << c.row;
    EXPECT_EQ(sheet->title(), "请选择操作");
    EXPECT_EQ(sheet->buttons().titles(), c.buttons) << c.row;
    EXPECT_EQ(sheet->destructiveButtonIndex(), c.destructive) << c.row;
    // Each sheet is dismissed before the next row is tapped.
    AlertStack::shared().answer(std::string("取消"));
  }
}

TEST_F(LocalViewControllerTest, PlayHandsThePlayerTheCachedEpisode) {
  cached("1");
  launch();
  ASSERT_TRUE(sheetOfRow(0));
  ASSERT_TRUE(AlertStack::shared().answer(std::string("播放")));
  const auto shown = player();
  ASSERT_TRUE(shown);
  // Every field is taken from the record: title, id, episode number, page address and site.
  // isLocal is set, and localCompleted is false for an unfinished record.
  EXPECT_EQ(shown->videoInfo->title, "片名1");
  EXPECT_EQ(shown->videoInfo->vid, "1");
  EXPECT_EQ(shown->videoPlay->number, 1u);
  EXPECT_EQ(shown->videoPlay->vodurl, "http://127.0.0.1:1/page/1");
  EXPECT_EQ(shown->videoPlay->title, "1");
  EXPECT_EQ(shown->siteInfo->site, "site");
  EXPECT_EQ(shown->isLocal, true);
  EXPECT_EQ(shown->localCompleted, false) << "plays while caching";
}

TEST_F(LocalViewControllerTest, TheSheetsAnswerIsForItsVideoAfterTheRowsMoved) {
  cached("A");
  const auto b = cached("B");
  launch();
  ASSERT_EQ(shownTitles(), (std::vector<std::string>{"片名B", "片名A"}));
  // Row 1 is A when the sheet opens.
  const auto sheet = sheetOfRow(1);
  ASSERT_TRUE(sheet);
  // While the sheet is up an add puts a new row on top and a report reads the rows again.
  cached("C");
  // The report reads the rows again, which moves A down to row 2 while the sheet stays up.
  screen->downloadDidReceiveBytes(track(*b), 10);
  ASSERT_EQ(shownTitles(), (std::vector<std::string>{"片名C", "片名B", "片名A"}));
  ASSERT_TRUE(AlertStack::shared().answer(std::string("播放")));
  const auto shown = player();
  ASSERT_TRUE(shown);
  // The answer plays A, the sheet's own video, not whatever sits in row 1 now.
  EXPECT_EQ(shown->videoInfo->title, "片名A");
}

TEST_F(LocalViewControllerTest, TheMoveConfirmationIsForItsVideoAndAGoneVideoIsLeftAlone) {
  // Both have bytes on record so their sheets offer the move, and each needs a local playlist for
  // it.
  const auto a = cached("A", 10);
  const auto b = cached("B", 10);
  writePlaylist(*a);
  writePlaylist(*b);
  launch();
  // Row 1 is A.
  ASSERT_TRUE(sheetOfRow(1));
  ASSERT_TRUE(AlertStack::shared().answer(std::string("移至已完成")));
  const auto alerts = AlertStack::shared().visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts.front()->title(), "操作确认");
  cached("C");
  screen->downloadDidReceiveBytes(track(*b), 10);
  // Adding C and reading the rows again moved A to row 2 before the move is confirmed.
  ASSERT_TRUE(AlertStack::shared().answer(std::string("确定")));
  const auto stored = [](const VideoCached& video) { return SqliteHandle::selectCachedByM3u8Md5(keyOf(video)); };
  // Status 1 marks A finished; B was never confirmed and stays at 0.
  EXPECT_EQ(stored(*a)->status, 1);
  EXPECT_EQ(stored(*b)->status, 0);
  // A has left the unfinished list and counts once on the badge.
  EXPECT_EQ(shownTitles(), (std::vector<std::string>{"片名C", "片名B"}));
  EXPECT_EQ(screen->badgeButton()->currentTitle(), "1");

  // The confirmation for B comes after B was deleted elsewhere: nothing happens.
  ASSERT_TRUE(sheetOfRow(1));
  ASSERT_TRUE(AlertStack::shared().answer(std::string("移至已完成")));
  manager()->removeVideoBySite("site", "B", "1");
  ASSERT_TRUE(AlertStack::shared().answer(std::string("确定")));
  EXPECT_FALSE(stored(*b));
  EXPECT_EQ(screen->badgeButton()->currentTitle(), "1");
}

TEST_F(LocalViewControllerTest, AReportThatFindsOtherRowsRepaintsEveryRow) {
  const auto a = cached("A", 100);
  cached("B");
  launch();
  const auto downloader = track(*a);
  cached("C");
  // The report for A comes after C was added, so the rows are read again. A moves to row 2, and B,
  // now in row 1, must not take A's progress.
  screen->downloadDidReceiveBytes(downloader, 10);
  EXPECT_EQ(shownTitles(), (std::vector<std::string>{"片名C", "片名B", "片名A"}));
  EXPECT_EQ(cell(2)->btn_action()->currentTitle(), "缓存中");
  EXPECT_EQ(cell(1)->btn_action()->currentTitle(), "已暂停") << "no progress painted into another row";
  // A's 100 bytes show at the start of its progress text.
  EXPECT_EQ(cell(2)->lb_progress()->text().rfind("100.00B / ", 0), 0u);
}

TEST_F(LocalViewControllerTest, AFinishTakesItsOwnRowOrReloadsWhenTheRowsChanged) {
  const auto a = cached("A");
  const auto b = cached("B");
  const auto c = cached("C");
  launch();
  const auto downloaderC = track(*c);
  finishInDatabase(*c);
  // With no other change, the finish removes C's own row.
  screen->downloadFinished(downloaderC);
  EXPECT_EQ(shownTitles(), (std::vector<std::string>{"片名B", "片名A"}));

  // B finishes after an add put D on top: the counts disagree with a plain delete.
  const auto downloaderB = track(*b);
  cached("D");
  finishInDatabase(*b);
  // D was added but never read, so removing only B's row would leave counts that disagree with the
  // database; the screen reads the rows again instead.
  EXPECT_NO_THROW(screen->downloadFinished(downloaderB));
  EXPECT_EQ(shownTitles(), (std::vector<std::string>{"片名D", "片名A"}));
  // Two finishes have been counted, C and B.
  EXPECT_EQ(screen->badgeButton()->currentTitle(), "2");
  EXPECT_FALSE(screen->badgeButton()->isHidden());

  // A report of a video in no row changes nothing.
  screen->downloadFinished(downloaderB);
  EXPECT_EQ(screen->badgeButton()->currentTitle(), "2");
}

TEST_F(LocalViewControllerTest, TheFinishedListResetsTheBadgeAndLaterFinishesCountAgain) {
  const auto a = cached("A");
  const auto b = cached("B");
  const auto c = cached("C");
  launch();
  const auto finish = [&](const VideoCached& video) {
    const auto downloader = track(video);
    finishInDatabase(video);
    screen->downloadFinished(downloader);
  };
  const auto tipBarHeight = [&] {
    const auto tip = harness.driver().findByText(LocalViewController::kTipText);
    // The height of the view holding the tip label, or -1 when no tip label exists.
    return tip.empty() ? -1 : tip.front()->superview()->frame().height();
  };
  finish(*c);
  EXPECT_EQ(screen->badgeButton()->currentTitle(), "1");
  // Opening the finished list clears the badge, hides it and collapses the tip bar to 0.
  tap("已完成");
  EXPECT_EQ(screen->badgeButton()->currentTitle(), "0");
  EXPECT_TRUE(screen->badgeButton()->isHidden());
  EXPECT_FALSE(harness.touchScreen().shows(LocalViewController::kTipText));
  EXPECT_EQ(tipBarHeight(), 0);

  // Back on the unfinished list, the tip bar has its full height again.
  tap("未完成");
  EXPECT_TRUE(harness.touchScreen().shows(LocalViewController::kTipText));
  EXPECT_EQ(tipBarHeight(), LocalViewController::kTipBarHeight);
  finish(*a);
  finish(*b);
  // Counting starts again from 0 after the finished list was shown.
  EXPECT_EQ(screen->badgeButton()->currentTitle(), "2");
  tap("已完成");
  EXPECT_EQ(shownTitles().size(), 3u);
  // A, B and C are all finished now.
  EXPECT_EQ(cell(0)->btn_action()->frame().size.width, 0) << "no state on a finished row";
}

TEST_F(LocalViewControllerTest, EachListStartsAtItsTopWhateverTheOtherWasScrolledTo) {
  // Eight unfinished rows give room to scroll; the single finished row, I, is in the other list.
  for (const char* id : {"A", "B", "C", "D", "E", "F", "G", "H"}) cached(id);
  const auto done = cached("I");
  finishInDatabase(*done);
  launch();
  const auto table = this->table();
  table->setContentOffset({0, 400});
  harness.layout();

  tap("已完成");
  harness.layout();
  // The finished list starts at the top although the other list was scrolled down.
  EXPECT_EQ(table->contentOffset().y, 0);
  ASSERT_TRUE(cell(0)) << "the one finished row is in view";
  EXPECT_EQ(cell(0)->lb_title()->text(), "片名I");

  tap("未完成");
  EXPECT_EQ(table->contentOffset().y, 0);
}

TEST_F(LocalViewControllerTest, DeletingARowRemovesFolderRowsAndOnlyTheLocalHistoryEntry) {
  const auto a = cached("A");
  const auto b = cached("B");
  // A's folder, with a segment file in it, must be gone after the delete.
  const auto folder = DownloadControl::videoDocFilePathForSite("site", "A", "1");
  ASSERT_TRUE(folder);
  std::filesystem::create_directories(*folder);
  std::ofstream(*folder / "0.ts") << "segment";
  const Value local = {{"m3u8Md5", keyOf(*a)}, {"isLocal", true}, {"movieid", "A"}};
  const Value online = {{"m3u8Md5", keyOf(*a)}, {"isLocal", false}, {"movieid", "A"}};
  const Value other = {{"m3u8Md5", keyOf(*b)}, {"isLocal", true}, {"movieid", "B"}};
  // Three history entries: A played locally, A played online, and B played locally; only A's local
  // entry is to go.
  for (const auto& entry : {other, local, online}) PListHandle::addObjectToArray(kHistoryPlist, entry);
  launch();

  // The delete button puts the table into editing and turns into the done button.
  tap("删除");
  EXPECT_TRUE(harness.touchScreen().shows("完成"));
  EXPECT_TRUE(table()->isEditing());
  // Row 1 is A, below B.
  ASSERT_TRUE(table()->tapDeleteControl({0, 1}));
  EXPECT_FALSE(std::filesystem::exists(*folder));
  EXPECT_FALSE(SqliteHandle::selectCachedByM3u8Md5(keyOf(*a)));
  EXPECT_EQ(shownTitles(), (std::vector<std::string>{"片名B"}));
  EXPECT_EQ(PListHandle::getAllValues(kHistoryPlist, -1), Value::array({online, other}));
  tap("完成");
  EXPECT_TRUE(harness.touchScreen().shows("删除"));
  EXPECT_FALSE(table()->isEditing());
}

TEST_F(LocalViewControllerTest, AResumeTheNetworkRuleRefusesLeavesTheRowPaused) {
  cached("A");
  // With the network reachable only through WWAN, resuming is refused.
  NetworkState::set(NetworkStatus::ReachableViaWWAN);
  launch();
  ASSERT_TRUE(sheetOfRow(0));
  ASSERT_TRUE(AlertStack::shared().answer(std::string("缓存")));
  const auto alerts = AlertStack::shared().visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts.front()->title(), "提示");
  // The refusal is a notice with a single button; the row stays paused and the manager holds no
  // download.
  EXPECT_EQ(alerts.front()->buttons().titles(), (std::vector<std::string>{"知道了"}));
  EXPECT_EQ(cell(0)->btn_action()->currentTitle(), "已暂停");
  EXPECT_TRUE(manager()->downloadVideos().empty());
}

TEST_F(LocalViewControllerTest, ADetailButtonOpensTheTitle) {
  cached("A");
  launch();
  // The info button opens the detail screen with the row's title id.
  ASSERT_TRUE(harness.driver().tap(*cell(0)->btn_info()));
  harness.advance(UIViewController::kTransitionDuration);
  const auto detail = harness.top<DetailInputRecorder>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->vid, "A");
}

TEST_F(LocalViewControllerTest, AppearingClearsTheTabsBadgeAndTakesOverOrphanedDownloaders) {
  const auto a = cached("A");
  const auto downloader = track(*a);
  launch();
  const auto& badges = harness.context().badgeCalls;
  ASSERT_FALSE(badges.empty());
  // The last badge call is for this screen's tab, with 0 and false.
  EXPECT_EQ(badges.back(), (StubAppContext::Badge{LocalViewController::kTabIndex, 0, false}));
  // A downloader already running when the screen appears takes the screen as its delegate.
  EXPECT_EQ(downloader->delegate(), screen);
  tap("已完成");
  EXPECT_FALSE(downloader->delegate()) << "the finished list leaves the downloads alone";
  // Back on the unfinished list, the screen takes the downloader again.
  tap("未完成");
  EXPECT_EQ(downloader->delegate(), screen);
}

TEST_F(LocalViewControllerTest, PausingFromTheSheetStopsTheDownloadAndShowsTheRowPaused) {
  const auto a = cached("A");
  track(*a);
  launch();
  EXPECT_EQ(cell(0)->btn_action()->currentTitle(), "缓存中");
  EXPECT_FALSE(screen->speedLabel()->isHidden());
  ASSERT_TRUE(sheetOfRow(0));
  // Pausing drops the downloader from the manager's table and repaints the row with the paused
  // title and image.
  ASSERT_TRUE(AlertStack::shared().answer(std::string("暂停缓存")));
  EXPECT_FALSE(manager()->downloaderForKey(keyOf(*a)));
  EXPECT_EQ(cell(0)->btn_action()->currentTitle(), "已暂停");
  EXPECT_EQ(cell(0)->btn_action()->currentImage(), UIImage::imageNamed("download_pausebutton"));
  // No row is caching any more, so the speed is hidden.
  EXPECT_TRUE(screen->speedLabel()->isHidden());
}

TEST_F(LocalViewControllerTest, AFailedDownloadIsPausedAndTheWaitingOneTakesItsTurn) {
  const auto a = cached("A");
  const auto b = cached("B");
  const auto failing = track(*a);
  // A was tracked first and is active; B waits behind it.
  const auto waiting = track(*b);
  ASSERT_TRUE(waiting->isWaiting());
  launch();
  // The failure comes with no error.
  screen->downloadFailed(failing, std::nullopt);
  EXPECT_FALSE(manager()->downloaderForKey(keyOf(*a)));
  const auto next = manager()->downloaderForKey(keyOf(*b));
  ASSERT_TRUE(next);
  // B's waiting downloader is not reused; B is resumed with a new downloader whose delegate is the
  // screen.
  EXPECT_NE(next, waiting) << "resumed by a new downloader";
  EXPECT_EQ(next->delegate(), screen);
}

// Real downloads from the fake site: waiting videos start only through this screen.
TEST_F(LocalViewControllerTest, AFinishStartsTheNextWaitingVideoWithThisScreenAsItsDelegate) {
  serve("A", 3, 0.2);
  // Each of A's three segments answers after 0.2 seconds; B's two answer at once.
  serve("B", 2, 0);
  addActiveAndWaiting("A", "B");
  launch();
  ASSERT_EQ(shownTitles().size(), 2u);
  // Counts the finished records.
  const auto finished = [] { return SqliteHandle::allDownloadVideosCount(true); };
  ASSERT_TRUE(harness.until([&] { return finished() == 2 && manager()->downloadVideos().empty(); }));
  // B's finish reached the screen too: it was started with the screen as its delegate.
  EXPECT_EQ(screen->badgeButton()->currentTitle(), "2");
  // Both episodes have left the unfinished list.
  EXPECT_EQ(table()->numberOfRowsInSection(0), 0);
  tap("已完成");
  EXPECT_EQ(shownTitles().size(), 2u);
}

// A run whose last segment the server refuses ends incomplete: the screen hears it, shows the row
// paused and starts the waiting video, which then finishes.
TEST_F(LocalViewControllerTest, ARunEndingWithSegmentsMissingStartsTheNextWaitingVideo) {
  serve("A", 3, 0.2);
  BackendServer::Reply gone;
  gone.status = 404;
  // A's last segment answers 404, so A's run ends with a segment missing.
  harness.server().setReply("/A/2.ts", gone);
  serve("B", 2, 0);
  addActiveAndWaiting("A", "B");
  launch();

  const auto b = episodes.record("B");
  // Waits until the manager holds no downloads and exactly one record, B's, is finished.
  ASSERT_TRUE(harness.until([&] { return manager()->downloadVideos().empty() && SqliteHandle::allDownloadVideosCount(true) == 1; }));
  const auto finished = SqliteHandle::selectCachedByM3u8Md5(keyOf(*b));
  ASSERT_TRUE(finished);
  EXPECT_EQ(finished->status.value_or(0), 1);
  // A stays on the unfinished list as its only row and is shown paused.
  ASSERT_EQ(shownTitles(), (std::vector<std::string>{"片名A"}));
  EXPECT_EQ(cell(0)->btn_action()->currentTitle(), "已暂停");
}

}  // namespace

/*
 * Checks the watch history screen over its plist. It covers the two text lines built from an
 * entry, the 64-point row, and what tapping does for cached and online entries. Swiping the last
 * entry and cleaning both leave an empty array in the file. Entries come from entry(), dated two
 * days back, and are stored back to front so they keep their order.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "core/store/PListHandle.h"
#include "core/util/CommonFunction.h"
#include "platform/foundation/NSDate.h"
#include "platform/ui/AlertStack.h"
#include "support/CachingEpisodeRow.h"
#include "support/DetailInputRecorder.h"
#include "support/PlayerInputRecorder.h"
#include "support/ScreenHarness.h"
#include "user/ViewHistoryViewController.h"

namespace {

std::string daysAgo(int days) {
  // One hour past the whole days keeps the date clear of the day boundary, so the text shows that
  // many days.
  return NSDate::localText(NSDate::now() - std::chrono::hours(24 * days + 1));
}

Value entry(const std::string& movieid, const std::string& numberTitle, int64_t number, bool isLocal,
            double playtime = 65) {
  // The m3u8Md5 is derived from movie id, site and number, the same inputs a cached episode row
  // carries.
  return {{"m3u8Md5", CommonFunction::m3u8MD5(movieid, "site", number)},
          {"movieid", movieid},
          {"movieTitle", "X"},
          {"site", "site"},
          {"numberTitle", numberTitle},
          {"number", number},
          {"playUrl", "http://127.0.0.1:1/page/" + movieid},
          {"date", daysAgo(2)},
          {"isLocal", isLocal},
          {"isMp4", false},
          {"playtime", playtime}};
}

class ViewHistoryViewControllerTest : public ::testing::Test {
 protected:
  ViewHistoryViewControllerTest() {
    harness.segue<DetailInputRecorder>("toDetail");
    harness.segue<PlayerInputRecorder>("toPlay", UIStoryboardSegueKind::Modal);
  }

  void store(const Value& entries) {
    PListHandle::createPListFile(kHistoryPlist, PListType::Array);
    PListHandle::cleanPlist(kHistoryPlist, PListType::Array);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      PListHandle::addObjectToArray(kHistoryPlist, *it, [](const Value&, size_t) { return false; });
    }
  }
  static Value stored() { return PListHandle::getAllValues(kHistoryPlist, -1).value_or(Value()); }

  ScreenHarness harness;
  std::shared_ptr<ViewHistoryViewController> screen;
};

TEST_F(ViewHistoryViewControllerTest, TheTwoLinesOfAnEntry) {
  struct Case {
    Value entry;
    std::string first;
    std::string second;
  };
  // Playtime 30 and a date of now give the just-now text and a position in seconds only.
  Value justNow = entry("1", "5", 5, false, 30);
  justNow["date"] = NSDate::localText(NSDate::now());
  // A numberTitle of digits, even padded with spaces, is wrapped in 第…集; other text stands as it
  // is. Playtime 0 shows the finished text; 65 shows as one minute five seconds.
  for (const auto& c : {Case{entry("1", "5", 5, true), "X 第5集", "2天前[本地]观看至1分5秒"},
                        Case{entry("1", "第一集", 1, false), "X 第一集", "2天前[在线]观看至1分5秒"},
                        Case{entry("1", "5a", 5, false), "X 5a", "2天前[在线]观看至1分5秒"},
                        Case{entry("1", " 5 ", 5, false, 0), "X 第 5 集", "2天前[在线]观看完成"},
                        Case{justNow, "X 第5集", "刚刚[在线]观看至30秒"}}) {
    const auto history = VideoHistory::initWithDic(c.entry);
    ASSERT_TRUE(history);
    EXPECT_EQ(ViewHistoryViewController::firstLine(*history), c.first);
    EXPECT_EQ(ViewHistoryViewController::secondLine(*history), c.second);
  }
}

TEST_F(ViewHistoryViewControllerTest, ARowShowsItsLinesIn64Points) {
  store(Value::array({entry("1", "5", 5, true)}));
  screen = harness.show<ViewHistoryViewController>();
  const auto cell = screen->dataTable()->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->textLabel()->text(), "X 第5集");
  EXPECT_EQ(cell->detailTextLabel()->text(), "2天前[本地]观看至1分5秒");
  // Every row is 64 points high.
  EXPECT_EQ(screen->dataTable()->rectForRowAtIndexPath({0, 0}).size.height, 64);
}

TEST_F(ViewHistoryViewControllerTest, ACacheEntryPlaysItsCopyAndAnOnlineOneOpensItsTitle) {
  ASSERT_TRUE((CachingEpisodeRow{"7", "site", "3", "http://127.0.0.1:1/a.ts"}.insert()));
  store(Value::array({entry("7", "3", 3, true), entry("8", "1", 1, true), entry("9", "1", 1, false)}));
  screen = harness.show<ViewHistoryViewController>();

  struct Case {
    long row;
    bool completed;
  };
  // Episode 3 of title 7 still has a pending file; title 8 is unknown to the database, so whole.
  for (const Case c : {Case{0, false}, Case{1, true}}) {
    ASSERT_TRUE(harness.driver().tapRow(*screen->dataTable(), {0, c.row}));
    harness.advance(UIViewController::kTransitionDuration);
    const auto player = harness.presented<PlayerInputRecorder>();
    ASSERT_TRUE(player) << c.row;
    // Expected values come from the screen's own list, so the check follows the order the screen
    // holds.
    const auto& expected = screen->listData()[static_cast<size_t>(c.row)];
    EXPECT_EQ(player->videoInfo->title, "X");
    EXPECT_EQ(player->videoInfo->vid, expected->movieid);
    EXPECT_EQ(player->videoPlay->number, static_cast<uint64_t>(*expected->number));
    EXPECT_EQ(player->videoPlay->vodurl, expected->playUrl);
    EXPECT_EQ(player->videoPlay->title, expected->numberTitle);
    EXPECT_FALSE(player->videoPlay->isMp4);
    EXPECT_EQ(player->siteInfo->site, "site");
    // Both entries are local; only localCompleted tells the pending copy from the whole one.
    EXPECT_EQ(player->isLocal, true);
    EXPECT_EQ(player->localCompleted, c.completed) << c.row;
    // Dismissing and advancing returns to the history screen before the next tap.
    player->dismissViewControllerAnimated(false);
    harness.advance(UIViewController::kTransitionDuration);
  }

  // The online entry pushes its title through toDetail with vid "9".
  ASSERT_TRUE(harness.driver().tapRow(*screen->dataTable(), {0, 2}));
  harness.advance(UIViewController::kTransitionDuration);
  const auto detail = harness.top<DetailInputRecorder>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->vid, "9");
}

TEST_F(ViewHistoryViewControllerTest, SwipingTheLastEntryAndCleaningLeaveAnEmptyFile) {
  store(Value::array({entry("1", "5", 5, true)}));
  screen = harness.show<ViewHistoryViewController>();
  ASSERT_TRUE(screen->dataTable()->swipeToDelete({0, 0}));
  // Swiping the only entry leaves an empty array in the file.
  EXPECT_EQ(stored(), Value::array());
  EXPECT_EQ(screen->dataTable()->numberOfRowsInSection(0), 0);

  // Called directly: the alert is still shown with nothing to delete, and answering delete keeps
  // the empty array.
  screen->cleanHistory();
  const auto shown = AlertStack::shared().visibleAlerts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown.front()->message(), "是否删除所有观看记录？");
  ASSERT_TRUE(AlertStack::shared().answer(std::string("删除")));
  EXPECT_EQ(stored(), Value::array());
}

}  // namespace

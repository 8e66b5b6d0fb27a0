/*
 * Checks the favourites screen over its plist. A swipe removes the same entry from the file and
 * the table. With the disk full, a failed change keeps every row and shows a toast. Cleaning asks
 * first. A tapped row opens its title through the toDetail segue, recorded by DetailInputRecorder,
 * and the list is read again on return.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/store/PListHandle.h"
#include "core/ui/ListViewCell.h"
#include "platform/ui/AlertStack.h"
#include "support/DetailInputRecorder.h"
#include "support/FullDisk.h"
#include "support/ScreenHarness.h"
#include "support/Toasts.h"
#include "user/MyFavViewController.h"

namespace {

// A row's title is the title and the year in parentheses, for example "T1 (2015)".
Value favorite(const std::string& id) { return {{"videoId", id}, {"title", "T" + id}, {"year", "2015"}}; }

class MyFavViewControllerTest : public ::testing::Test {
 protected:
  // Registered before any screen is shown, so a tapped row finds the segue.
  MyFavViewControllerTest() { harness.segue<DetailInputRecorder>("toDetail"); }

  void store(const Value& entries) {
    PListHandle::createPListFile(kFavoritePlist, PListType::Array);
    PListHandle::cleanPlist(kFavoritePlist, PListType::Array);
    // Added back to front, since each add goes in front, so the file keeps the given order.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      PListHandle::addObjectToArray(kFavoritePlist, *it, [](const Value&, size_t) { return false; });
    }
  }
  void launch() { screen = harness.show<MyFavViewController>(); }
  static Value stored() { return PListHandle::getAllValues(kFavoritePlist, -1).value_or(Value()); }
  std::string rowTitle(long row) const {
    auto cell = std::dynamic_pointer_cast<ListViewCell>(screen->dataTable()->cellForRowAtIndexPath({0, row}));
    return cell ? cell->lb_title()->text() : "<none>";
  }

  ScreenHarness harness;
  std::shared_ptr<MyFavViewController> screen;
};

TEST_F(MyFavViewControllerTest, ASwipeDeletesTheSameEntryFromTheFileAndTheTable) {
  // The second entry is no dictionary: it still has its row, so rows and entries stay aligned.
  store(Value::array({favorite("1"), 5, favorite("3"), favorite("4")}));
  launch();
  ASSERT_EQ(screen->dataTable()->numberOfRowsInSection(0), 4);
  EXPECT_EQ(rowTitle(0), "T1 (2015)");
  // Row 2 is favourite 3. After it goes, row 1 is still the non-dictionary 5, and deleting it
  // leaves 1 and 4.
  ASSERT_TRUE(screen->dataTable()->swipeToDelete({0, 2}));
  EXPECT_EQ(stored(), Value::array({favorite("1"), 5, favorite("4")}));
  ASSERT_TRUE(screen->dataTable()->swipeToDelete({0, 1}));
  EXPECT_EQ(stored(), Value::array({favorite("1"), favorite("4")}));
  EXPECT_EQ(screen->dataTable()->numberOfRowsInSection(0), 2);
  EXPECT_EQ(rowTitle(1), "T4 (2015)");
}

TEST_F(MyFavViewControllerTest, AChangeTheFileCannotTakeKeepsEveryRowAndSaysSo) {
  const Value favorites = Value::array({favorite("1"), favorite("2"), favorite("3")});
  store(favorites);
  launch();
  // Kept until the test ends, so both the swipe and the clean below meet the full disk.
  const FullDisk full;
  ASSERT_TRUE(screen->dataTable()->swipeToDelete({0, 1}));
  EXPECT_EQ(screen->dataTable()->numberOfRowsInSection(0), 3);
  EXPECT_EQ(rowTitle(1), "T2 (2015)");
  // Exactly one toast, the delete failure, and no other.
  EXPECT_EQ(shownToasts(*screen->view()), std::vector<std::string>{BaseViewController::kDeleteFailed});

  ASSERT_TRUE(harness.driver().tap(*screen->btn_clean()));
  ASSERT_TRUE(AlertStack::shared().answer(std::string("删除")));
  EXPECT_EQ(screen->dataTable()->numberOfRowsInSection(0), 3);
  EXPECT_EQ(shownToasts(*screen->view()), std::vector<std::string>{BaseViewController::kCleanFailed});
  EXPECT_EQ(stored(), favorites);
}

TEST_F(MyFavViewControllerTest, CleaningAsksFirstAndOnlyTheDeleteButtonEmptiesTheFile) {
  store(Value::array({favorite("1"), favorite("2")}));
  launch();
  auto& alerts = AlertStack::shared();
  struct Case {
    const char* answer;
    size_t left;
  };
  // Cancelling leaves both entries. Delete empties the file. A second delete on an empty list
  // still asks and leaves 0.
  for (const auto& c : {Case{"取消", 2}, Case{"删除", 0}, Case{"删除", 0}}) {
    ASSERT_TRUE(harness.driver().tap(*screen->btn_clean()));
    const auto shown = alerts.visibleAlerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front()->title(), "删除提示");
    EXPECT_EQ(shown.front()->message(), "是否删除所有收藏记录？");
    ASSERT_TRUE(alerts.answer(std::string(c.answer)));
    EXPECT_EQ(stored().size(), c.left) << c.answer;
    EXPECT_EQ(screen->dataTable()->numberOfRowsInSection(0), static_cast<long>(c.left));
  }
  // Cleaning leaves an empty array, not a missing or null value.
  EXPECT_TRUE(stored().is_array());
}

TEST_F(MyFavViewControllerTest, ARowOpensItsTitleAndComingBackReadsTheFileAgain) {
  store(Value::array({favorite("1"), favorite("2")}));
  launch();
  ASSERT_TRUE(harness.driver().tapRow(*screen->dataTable(), {0, 1}));
  // Advancing by the transition duration lets the push finish before the top controller is read.
  harness.advance(UIViewController::kTransitionDuration);
  const auto detail = harness.top<DetailInputRecorder>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->vid, "2");
  EXPECT_TRUE(screen->title() == "我的收藏");

  // The file changes behind the screen's back. After the pop only "2" is listed, which shows the
  // list was read again.
  PListHandle::removeValueForIndex(kFavoritePlist, 0);
  harness.navigation()->popViewControllerAnimated(true);
  harness.advance(UIViewController::kTransitionDuration);
  ASSERT_EQ(screen->listData().size(), 1u);
  EXPECT_EQ(screen->listData().front()->vid, "2");
}

}  // namespace

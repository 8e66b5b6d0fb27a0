/*
 * Tests the search history screen against the real history file. The fixture adds 35 entries
 * through SearchHistory::add before any screen loads. Tests then compare rows with what file()
 * reads back. Swipes, the clear button, a disk made full by FullDisk, and taps that open
 * SearchViewController are each checked on both the screen and the file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browse/SearchHistory.h"
#include "browse/SearchHistoryViewController.h"
#include "browse/SearchViewController.h"
#include "core/store/PListHandle.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationItem.h"
#include "support/FullDisk.h"
#include "support/HangGuard.h"
#include "support/ScreenHarness.h"
#include "support/Toasts.h"

namespace {

using Texts = std::vector<std::string>;

class SearchHistoryViewControllerTest : public ::testing::Test {
 protected:
  SearchHistoryViewControllerTest() {
    harness.segue<SearchViewController>("toSearch");
    // Oldest first, so that "entry 34" is the newest.
    for (int entry = 0; entry < 35; ++entry) EXPECT_TRUE(SearchHistory::add("entry " + std::to_string(entry)));
  }

  void launch() {
    screen = harness.show<SearchHistoryViewController>();
    harness.layout();
  }
  // value_or(Value()) turns a file that cannot be read into an empty Value, which then fails the
  // comparisons instead of throwing.
  static Value file() { return PListHandle::getAllValues(kSearchHistoryPlist, -1).value_or(Value()); }

  ScreenHarness harness;
  std::shared_ptr<SearchHistoryViewController> screen;
};

TEST_F(SearchHistoryViewControllerTest, ShowsThirtyAndASwipeDeletesThatEntryOfTheFile) {
  launch();
  EXPECT_EQ(screen->title(), "搜索记录");
  ASSERT_EQ(screen->dataTable()->numberOfRowsInSection(0), 30);
  // Thirty of the 35 entries are shown, newest first, so row 3 is "entry 31".
  EXPECT_EQ(screen->listData()[3], "entry 31");
  EXPECT_EQ(screen->dataTable()->rectForRowAtIndexPath({0, 0}).size.height, UITableView::kDefaultRowHeight);

  // The file is also newest first. Deleting row 3 removes "entry 31", leaving 34, 33, 32, 30 at
  // the front.
  ASSERT_TRUE(screen->dataTable()->swipeToDelete({0, 3}));
  EXPECT_EQ(screen->dataTable()->numberOfRowsInSection(0), 29);
  const Value left = file();
  ASSERT_EQ(left.size(), 34u);
  EXPECT_EQ(left[2], "entry 32");
  EXPECT_EQ(left[3], "entry 30") << "the fourth newest is gone";

  // Back from elsewhere, the list is read again and the 31st entry moves up.
  screen->viewWillAppear(false);
  EXPECT_EQ(screen->dataTable()->numberOfRowsInSection(0), 30);
}

TEST_F(SearchHistoryViewControllerTest, ClearLeavesAnEmptyListFileAndNoRows) {
  launch();
  // The second round clears an already empty list. The file must still exist and hold an empty
  // array.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(harness.driver().tapBarButtonItem(*screen->navigationItem()->rightBarButtonItem()));
    EXPECT_EQ(screen->dataTable()->numberOfRowsInSection(0), 0);
    ASSERT_TRUE(PListHandle::plistFileExist(kSearchHistoryPlist));
    EXPECT_EQ(file(), Value::array());
  }
}

TEST_F(SearchHistoryViewControllerTest, AChangeTheFileCannotTakeKeepsEveryRowAndSaysSo) {
  launch();
  const Value before = file();
  // While full is in scope, writes fail. The swipe and the clear must then leave every row and the
  // file unchanged, each with its own toast.
  const FullDisk full;
  ASSERT_TRUE(screen->dataTable()->swipeToDelete({0, 3}));
  EXPECT_EQ(screen->dataTable()->numberOfRowsInSection(0), 30);
  EXPECT_EQ(screen->listData()[3], "entry 31");
  EXPECT_EQ(shownToasts(*screen->view()), Texts{BaseViewController::kDeleteFailed});

  ASSERT_TRUE(harness.driver().tapBarButtonItem(*screen->navigationItem()->rightBarButtonItem()));
  EXPECT_EQ(screen->dataTable()->numberOfRowsInSection(0), 30);
  EXPECT_EQ(shownToasts(*screen->view()), Texts{BaseViewController::kCleanFailed});
  EXPECT_EQ(file(), before);
}

TEST_F(SearchHistoryViewControllerTest, ATapSearchesTheTextAgainAndMovesItToTheFront) {
  harness.server().setEnvelope("/search.php", Value::array());
  launch();
  ASSERT_FALSE(harness.touchScreen().tap("entry 30"));
  // The search screen receives the tapped text with its overlay hidden. It searches only after
  // kPresetSearchDelay.
  harness.advance(UIViewController::kTransitionDuration);
  auto search = harness.top<SearchViewController>();
  ASSERT_TRUE(search);
  EXPECT_EQ(search->bar_searchBar()->text(), "entry 30");
  EXPECT_TRUE(search->searchControllerView()->isHidden());
  harness.advance(SearchViewController::kPresetSearchDelay);
  // The search screen's banner request, then the search.
  ASSERT_TRUE(harness.server().waitForRequests(2, kHangGuard));
  EXPECT_EQ(harness.server().requestsFor("/search.php").front().queryValue("q"), "entry 30");
  EXPECT_EQ(file()[0], "entry 30");
  // The text moves to the front rather than being added again, so the file still holds 35 entries.
  EXPECT_EQ(file().size(), 35u);

  harness.touchScreen().back();
  harness.advance(UIViewController::kTransitionDuration);
  ASSERT_EQ(harness.top(), screen);
  EXPECT_EQ(screen->listData().front(), "entry 30");
}

TEST_F(SearchHistoryViewControllerTest, TheNewestSearchLiesBelowTheNavigationBarAndTakesATap) {
  launch();
  const auto table = screen->dataTable();
  // The table must start right below the top layout length and fill the rest of a 320 by 568
  // screen.
  EXPECT_EQ(table->convertRectToView(table->bounds(), nullptr),
            CGRect::make(0, screen->topLayoutLength(), 320, 568 - screen->topLayoutLength()));
  ASSERT_FALSE(harness.touchScreen().tap("entry 34"));
  harness.advance(UIViewController::kTransitionDuration);
  auto search = harness.top<SearchViewController>();
  ASSERT_TRUE(search);
  EXPECT_EQ(search->bar_searchBar()->text(), "entry 34");
}

}  // namespace

/*
 * Tests a table view against a data source that counts its calls and reuses cells under the "ROW"
 * identifier. The fixture puts a 320 by 220 table in a root view and uses one object as both data
 * source and delegate. The deletable variant adds the commit method that enables swipe and
 * editing-mode deletes. The tests cover which rows are built and reused while scrolling, content
 * height from headers, rows and footers, and batch updates that must add up or else throw without
 * changing the table. They also cover delete controls and confirmations, taps on rows and on
 * controls inside cells, and the view dump.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSInternalInconsistencyException.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/ViewDriver.h"
#include "support/VirtualTime.h"

namespace {

// Rows of texts in sections, with reuse as the app's screens do it: dequeue, else make a cell.
class Rows : public UITableViewDataSource, public UITableViewDelegate {
 public:
  long numberOfSectionsInTableView(UITableView&) override {
    // Counted so a test can tell how often the table asked, once per load or reload.
    ++sectionAsks;
    return static_cast<long>(sections.size());
  }
  long numberOfRowsInSection(UITableView&, long section) override {
    return static_cast<long>(sections[static_cast<size_t>(section)].size());
  }
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, const NSIndexPath& path) override {
    // Every build request is logged, so a test can check which rows were built rather than moved.
    asked.push_back(path);
    auto cell = table.dequeueReusableCellWithIdentifier("ROW");
    // A new cell is made and counted only when the pool has no spare, so made bounds how many
    // cells exist.
    if (!cell) {
      cell = UITableViewCell::create(UITableViewCellStyle::Subtitle, "ROW");
      ++made;
    }
    cell->textLabel()->setText(sections[static_cast<size_t>(path.section)][static_cast<size_t>(path.row)]);
    return cell;
  }
  std::optional<std::string> titleForHeaderInSection(UITableView&, long section) override {
    // With no titles there are no headers; otherwise titles needs one entry per section.
    return titles.empty() ? std::nullopt : std::optional(titles[static_cast<size_t>(section)]);
  }
  void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& path) override { selected.push_back(path); }

  std::vector<std::vector<std::string>> sections;
  std::vector<std::string> titles;
  std::vector<NSIndexPath> asked;
  std::vector<NSIndexPath> selected;
  int made = 0;
  int sectionAsks = 0;
};

// A list whose rows can be swiped away: it removes the entry, then the row.
class DeletableRows : public Rows {
 public:
  // Returning true tells the table the commit method exists, which is what makes it offer deletes
  // at all.
  bool implementsCommitEditingStyle() const override { return true; }
  void commitEditingStyle(UITableView& table, UITableViewCellEditingStyle style, const NSIndexPath& path) override {
    if (style != UITableViewCellEditingStyle::Delete) return;
    // The entry leaves the data before the table deletes the row, so the count the table reads
    // afterwards already agrees with one row fewer.
    auto& rows = sections[static_cast<size_t>(path.section)];
    rows.erase(rows.begin() + path.row);
    table.deleteRowsAtIndexPaths({path}, UITableViewRowAnimation::Bottom);
  }
};

std::vector<std::string> numbered(int count) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) texts.push_back("row " + std::to_string(i));
  return texts;
}

std::vector<std::string> texts(const UITableView& table) {
  std::vector<std::string> shown;
  // Texts follow the order of visibleCells, which the tests expect to be row order.
  for (const auto& cell : table.visibleCells()) shown.push_back(cell->textLabel()->text());
  return shown;
}

template <class Source>
class TableFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root->addSubview(table);
    table->setDataSource(rows);
    table->setDelegate(rows);
  }

  VirtualTime time;
  std::shared_ptr<UIView> root = UIView::create(CGRect::make(0, 0, 320, 480));
  // Five rows of 44 points in view.
  std::shared_ptr<UITableView> table = UITableView::create(CGRect::make(0, 0, 320, 220));
  std::shared_ptr<Source> rows = std::make_shared<Source>();
  // The driver works over root, so taps and text searches go through the same hierarchy as the
  // table.
  ViewDriver driver{root};
};

using UITableViewTest = TableFixture<Rows>;
using SwipeDeleteTest = TableFixture<DeletableRows>;

TEST_F(UITableViewTest, ReloadBuildsOnlyTheRowsInViewAtOnceAndScrollingReusesTheirCells) {
  rows->sections = {numbered(100)};
  table->reloadData();
  EXPECT_EQ(texts(*table), (std::vector<std::string>{"row 0", "row 1", "row 2", "row 3", "row 4"}));
  // 100 rows of 44 points give a height of 4400.
  EXPECT_EQ(table->contentSize(), (CGSize{320, 4400}));

  // Steps of 30 stop at 4170, the last value not past 4180; that offset shows 4170 to 4390, rows
  // 94 to 99.
  for (CGFloat y = 0; y <= 4400 - 220; y += 30) table->setContentOffset({0, y});
  EXPECT_EQ(texts(*table).back(), "row 99");
  // At most six rows touch the view at once, so seven allows one spare.
  EXPECT_LE(rows->made, 7) << "cells leaving the view are handed out again";
  // The table's own lookup returns only cells in view, so row 0, scrolled away, has none.
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
  const auto last = table->cellForRowAtIndexPath({0, 99});
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(table->indexPathForCell(*last), (NSIndexPath{0, 99}));
}

TEST_F(UITableViewTest, ReloadAsksTheSectionsAgainAndTheFirstLayoutLoadsAnUnloadedTable) {
  rows->sections = {numbered(2)};
  // No reloadData here: the first layout loads the table, which counts as the first section ask.
  table->layoutIfNeeded();
  EXPECT_EQ(texts(*table), (std::vector<std::string>{"row 0", "row 1"}));

  rows->sections = {numbered(1), {"second"}};
  table->reloadData();
  EXPECT_EQ(rows->sectionAsks, 2);
  EXPECT_EQ(table->numberOfSections(), 2);
  EXPECT_EQ(texts(*table), (std::vector<std::string>{"row 0", "second"}));
  // Dequeuing from a pool that was never filled returns null and does not call the data source.
  EXPECT_EQ(table->dequeueReusableCellWithIdentifier("OTHER"), nullptr) << "an empty pool never makes a cell";
}

TEST_F(UITableViewTest, SectionHeadersAndTheTableHeaderAndFooterCountInTheContent) {
  rows->sections = {numbered(2), numbered(1)};
  rows->titles = {"热门", "最新"};
  table->setTableHeaderView(UIView::create(CGRect::make(0, 0, 10, 30)));
  table->setTableFooterView(UIView::create(CGRect::make(0, 0, 10, 40)));
  table->reloadData();

  // The row starts below the 30-point table header and the first 22-point section header.
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).origin.y, 30 + 22);
  // Section 1 starts after two rows of 44 (88) and its own 22-point header: 30 + 22 + 88 + 22 =
  // 162.
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).origin.y, 30 + 22 + 88 + 22);
  // Adding the last row (44) and the 40-point footer gives 246; the footer itself begins at 206.
  EXPECT_EQ(table->contentSize().height, 30 + 22 + 88 + 22 + 44 + 40);
  EXPECT_EQ(table->tableFooterView()->frame().origin.y, 30 + 22 + 88 + 22 + 44);
  EXPECT_EQ(driver.findByText("最新").size(), 1u);

  table->setTableFooterView(nullptr);
  EXPECT_EQ(table->contentSize().height, 30 + 22 + 88 + 22 + 44) << "a new footer lays the table out again";
}

TEST_F(UITableViewTest, ABatchUpdateThatAddsUpKeepsTheCellsOfRowsThatStay) {
  rows->sections = {{"a", "b", "c"}};
  table->reloadData();
  const auto cellOfC = table->cellForRowAtIndexPath({0, 2});
  rows->asked.clear();

  rows->sections = {{"new", "a", "c"}};
  table->beginUpdates();
  // Deletions name rows as they were before the update and insertions as they are after: "b"
  // leaves row 1 and "new" goes in at row 0.
  table->deleteRowsAtIndexPaths({{0, 1}}, UITableViewRowAnimation::Bottom);
  table->insertRowsAtIndexPaths({{0, 0}}, UITableViewRowAnimation::Bottom);
  table->endUpdates();

  EXPECT_EQ(texts(*table), (std::vector<std::string>{"new", "a", "c"}));
  // "c" stays in the data, so its cell object is moved, not rebuilt.
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), cellOfC);
  EXPECT_EQ(rows->asked, (std::vector<NSIndexPath>{{0, 0}})) << "only the inserted row is built";
}

TEST_F(UITableViewTest, ABatchUpdateThatDoesNotAddUpThrowsAndLeavesTheTableAsItWas) {
  struct Case {
    const char* name;
    std::vector<std::string> rowsAfter;
    std::vector<NSIndexPath> deleted;
    std::vector<NSIndexPath> inserted;
  };
  // Each case starts from three rows. The first two break the count, where 3 minus deleted plus
  // inserted must equal the new row count. The last two keep the count but name a row outside the
  // old or new range.
  const Case cases[] = {
      {"row removed from the data but not from the table", {"a", "b"}, {}, {}},
      {"row deleted from the table but kept in the data", {"a", "b", "c"}, {{0, 0}}, {}},
      {"a row that does not exist deleted", {"a", "b"}, {{0, 7}}, {}},
      {"an insertion past the new rows", {"a", "b", "c", "d"}, {}, {{0, 9}}},
  };
  for (const Case& c : cases) {
    // Puts the case name into any failure message from this pass of the loop.
    SCOPED_TRACE(c.name);
    rows->sections = {{"a", "b", "c"}};
    table->reloadData();
    rows->sections = {c.rowsAfter};
    table->beginUpdates();
    table->deleteRowsAtIndexPaths(c.deleted, UITableViewRowAnimation::None);
    table->insertRowsAtIndexPaths(c.inserted, UITableViewRowAnimation::None);
    EXPECT_THROW(table->endUpdates(), NSInternalInconsistencyException);
    // After the throw the table still shows its three old rows, even though the data source
    // already changed.
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(texts(*table), (std::vector<std::string>{"a", "b", "c"}));
  }
}

TEST_F(UITableViewTest, SwipeDeleteIsNotOfferedWithoutTheCommitMethod) {
  rows->sections = {{"a", "b"}};
  table->reloadData();
  // Plain Rows does not claim the commit method, so neither a swipe nor the row count changes.
  EXPECT_FALSE(table->offersDelete());
  EXPECT_FALSE(table->swipeToDelete({0, 0}));
  EXPECT_EQ(table->numberOfRowsInSection(0), 2);
}

TEST_F(SwipeDeleteTest, ASwipeCommitsTheDeleteOfThatRowAndEditingModeOffersTheSame) {
  rows->sections = {{"a", "b", "c"}};
  table->reloadData();
  ASSERT_TRUE(table->offersDelete());
  ASSERT_TRUE(table->swipeToDelete({0, 1}));
  EXPECT_EQ(texts(*table), (std::vector<std::string>{"a", "c"}));

  // Outside editing mode there is no delete control to tap, so the row stays.
  EXPECT_FALSE(table->tapDeleteControl({0, 0})) << "the delete controls show in editing mode only";
  table->setEditing(true);
  // "b" is already gone, so row 0 is "a" and only "c" remains.
  ASSERT_TRUE(table->tapDeleteControl({0, 0}));
  EXPECT_EQ(texts(*table), (std::vector<std::string>{"c"}));
}

TEST_F(SwipeDeleteTest, EditingModeShowsDeleteControlsThatAPersonTaps) {
  rows->sections = {{"a", "b", "c"}};
  table->reloadData();
  table->setEditing(true);
  for (const auto& cell : table->visibleCells()) EXPECT_TRUE(cell->showsDeleteControl());

  // The control brings out the row's delete button; only that button deletes.
  const auto second = table->cellForRowAtIndexPath({0, 1});
  // Every visible cell has a control with the same title, so the one for row 1 is picked by its
  // superview.
  const auto controls = driver.findByText(UITableViewCell::kDeleteControlTitle);
  const auto secondControl = std::find_if(controls.begin(), controls.end(),
                                          [&second](const auto& view) { return view->superview() == second; });
  ASSERT_NE(secondControl, controls.end());
  // Tapping the control only reveals the confirmation; the row stays until the confirmation itself
  // is tapped.
  ASSERT_TRUE(driver.tap(**secondControl));
  EXPECT_TRUE(second->showsDeleteConfirmation());
  EXPECT_EQ(texts(*table).size(), 3u);
  const auto buttons = driver.findByText(UITableViewCell::kDeleteConfirmationTitle);
  // Several views may carry the confirmation title, so the one that is not hidden is tapped.
  const auto shown = std::find_if(buttons.begin(), buttons.end(), [](const auto& view) { return !view->isHidden(); });
  ASSERT_NE(shown, buttons.end());
  ASSERT_TRUE(driver.tap(**shown));
  EXPECT_EQ(texts(*table), (std::vector<std::string>{"a", "c"}));

  table->setEditing(false);
  for (const auto& cell : table->visibleCells()) EXPECT_FALSE(cell->showsDeleteControl());
}

TEST_F(SwipeDeleteTest, EditingModeMovesTheRowsContentPastTheDeleteControl) {
  rows->sections = {{"a", "b"}};
  table->reloadData();
  const auto cell = table->cellForRowAtIndexPath({0, 0});
  // Converting to nullptr gives rects in the coordinates of the top of the hierarchy, so the label
  // and the control can be compared across views.
  const auto onScreen = [](const UIView& view) { return view.convertRectToView(view.bounds(), nullptr); };
  const CGRect before = onScreen(*cell->textLabel());

  table->setEditing(true);
  const auto controls = driver.findByText(UITableViewCell::kDeleteControlTitle);
  const auto control = std::find_if(controls.begin(), controls.end(),
                                    [&cell](const auto& view) { return view->superview() == cell; });
  ASSERT_NE(control, controls.end());
  const CGRect text = onScreen(*cell->textLabel());
  EXPECT_GE(text.minX(), onScreen(**control).maxX()) << "the title starts right of the control";
  EXPECT_EQ(text.maxX(), before.maxX()) << "and keeps its right edge";

  table->setEditing(false);
  // Leaving editing mode puts the label back exactly where it was.
  EXPECT_EQ(onScreen(*cell->textLabel()), before);
}

TEST_F(SwipeDeleteTest, OneRowAtATimeShowsItsDeleteButton) {
  rows->sections = {{"a", "b"}};
  table->reloadData();
  ASSERT_TRUE(table->revealDeleteConfirmation({0, 0}));
  // Revealing row 1 hides row 0's button, so at most one row shows it.
  ASSERT_TRUE(table->revealDeleteConfirmation({0, 1}));
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0})->showsDeleteConfirmation());
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->showsDeleteConfirmation());
  table->hideDeleteConfirmation();
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->showsDeleteConfirmation());
  // Row 5 does not exist, so nothing is revealed.
  EXPECT_FALSE(table->revealDeleteConfirmation({0, 5}));
}

TEST_F(UITableViewTest, ATapSelectsItsRowButAControlInTheCellTakesItsOwnTap) {
  rows->sections = {{"a", "b", "c"}};
  table->reloadData();
  const auto cell = table->cellForRowAtIndexPath({0, 1});
  auto button = UIButton::buttonWithType(UIButtonType::DetailDisclosure);
  // The button covers the whole 320 by 44 cell, so every tap on row 1 lands on it.
  button->setFrame(CGRect::make(0, 0, 320, 44));
  int buttonTaps = 0;
  button->addTarget(UIControlEventTouchUpInside, [&buttonTaps](UIControl&) { ++buttonTaps; });
  cell->contentView()->addSubview(button);

  ASSERT_TRUE(driver.tapRow(*table, {0, 0}));
  EXPECT_EQ(rows->selected, (std::vector<NSIndexPath>{{0, 0}}));
  EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath{0, 0}));
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 0})->isSelected());
  table->deselectRowAtIndexPath({0, 0}, true);
  EXPECT_FALSE(table->indexPathForSelectedRow());

  ASSERT_TRUE(driver.tapRow(*table, {0, 1}));
  EXPECT_EQ(buttonTaps, 1);
  EXPECT_EQ(rows->selected.size(), 1u) << "the control's tap selects nothing";

  // With interaction off, hit testing passes over the button and the tap selects row 1.
  button->setUserInteractionEnabled(false);
  ASSERT_TRUE(driver.tapRow(*table, {0, 1}));
  EXPECT_EQ(buttonTaps, 1);
  EXPECT_EQ(rows->selected, (std::vector<NSIndexPath>{{0, 0}, {0, 1}}));
}

TEST_F(UITableViewTest, TheDumpListsTheCellsInViewInRowOrder) {
  rows->sections = {numbered(50)};
  table->reloadData();
  // 44 × 45 = 1980 puts row 45 at the top; the 220-point view ends at 2200, so rows 45 to 49 are
  // dumped and row 44, which ends at 1980, is not.
  table->setContentOffset({0, 44 * 45});
  table->cellForRowAtIndexPath({0, 46})->setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);

  const std::string dump = driver.dump();
  // Each cell is listed with its content view and label, indented two spaces per level, and an
  // accessory shows as accessory=disclosure.
  EXPECT_NE(dump.find("  UITableView offset=(0,1980)\n"
                      "    UITableViewCell\n      UIView\n        UILabel \"row 45\"\n"
                      "    UITableViewCell accessory=disclosure\n      UIView\n        UILabel \"row 46\"\n"),
            std::string::npos)
      << dump;
  EXPECT_EQ(dump.find("row 44"), std::string::npos);
}

}  // namespace

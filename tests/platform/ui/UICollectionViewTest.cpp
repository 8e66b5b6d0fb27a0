/*
 * Drives UICollectionView with a flow layout through Grid, which is both data source and delegate
 * of a 320x100 view. The tests set Grid's fields for item count and size and call reloadData, then
 * check frames, content size, visible items, cell reuse, scrolling and taps. The numbers follow
 * from Grid's 15-point insets, 15-point interitem spacing and 12-point line spacing. With 290
 * usable points, five 46-wide items fit in each row, and rows start at y 15, 65, 115 and so on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UICollectionView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/ViewDriver.h"
#include "support/VirtualTime.h"

namespace {

// Items of one size, as the app's grids give them, labelled on first use only.
class Grid : public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
 public:
  long numberOfItemsInSection(UICollectionView&, long) override { return count; }
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view,
                                                               const NSIndexPath& path) override {
    // A cell from the pool already holds its label, so the label is made, and the cell logged,
    // only for a newly built cell; cells.size() thus counts cells created. The text is set every
    // time because a reused cell still shows its previous row.
    auto cell = view.dequeueReusableCellWithReuseIdentifier("CELL", path);
    if (!cell->viewWithTag(1)) {
      auto label = UILabel::create(cell->bounds());
      label->setTag(1);
      cell->contentView()->addSubview(label);
      cells.push_back(cell.get());
    }
    std::static_pointer_cast<UILabel>(cell->viewWithTag(1))->setText(std::to_string(path.row));
    return cell;
  }
  std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView&, const NSIndexPath&) override { return size; }
  std::optional<UIEdgeInsets> insetForSectionAtIndex(UICollectionView&, long) override {
    return UIEdgeInsets{15, 15, 15, 15};
  }
  std::optional<CGFloat> minimumInteritemSpacingForSectionAtIndex(UICollectionView&, long) override { return 15; }
  std::optional<CGFloat> minimumLineSpacingForSectionAtIndex(UICollectionView&, long) override { return 12; }
  void didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& path) override { selected.push_back(path.row); }

  // The view reads these fields on each reloadData, so tests set them first.
  long count = 0;
  CGSize size{46, 38};
  std::vector<const UICollectionViewCell*> cells;
  std::vector<long> selected;
};

class UICollectionViewTest : public ::testing::Test {
 protected:
  // The data source and delegate are set before "CELL" is registered with the default cell class;
  // a test may register it again with its own factory.
  UICollectionViewTest() {
    view->setDataSource(grid);
    view->setDelegate(grid);
    view->registerClassForCellWithReuseIdentifier("CELL");
  }
  // Declared before view, so the loop is built before the view and destroyed after it.
  VirtualTime time;
  std::shared_ptr<Grid> grid = std::make_shared<Grid>();
  std::shared_ptr<UICollectionView> view =
      UICollectionView::create(CGRect::make(0, 0, 320, 100), UICollectionViewFlowLayout::create());
};

TEST_F(UICollectionViewTest, RowsPackBetweenTheInsetsAndTheContentHeightIsKnownAtOnce) {
  struct Case {
    long count;
    CGSize size;
    CGFloat height;  // insets + rows x item height + (rows - 1) x line spacing
  };
  // Five items fit per row, since 5 x 46 + 4 x 15 = 290. An empty grid has no height at all,
  // insets included.
  for (const Case& c : {Case{5, {46, 38}, 15 + 38 + 15}, Case{6, {46, 38}, 15 + 38 + 12 + 38 + 15},
                        Case{3, {290, 38}, 15 + 3 * 38 + 2 * 12 + 15}, Case{0, {46, 38}, 0}}) {
    grid->count = c.count;
    grid->size = c.size;
    view->reloadData();
    // The content size is known straight after reloadData, with no layout pass run.
    EXPECT_EQ(view->collectionViewLayout()->collectionViewContentSize().height, c.height) << c.count;
    EXPECT_EQ(view->contentSize().height, c.height) << c.count;
  }
  grid->count = 6;
  grid->size = {46, 38};
  view->reloadData();
  // Item 4 closes the first row at x 15 + 4 x (46 + 15) = 259. Item 5 opens the second row at y 15
  // + 38 + 12 = 65.
  EXPECT_EQ(view->frameForItemAtIndexPath({0, 4}), CGRect::make(259, 15, 46, 38));
  EXPECT_EQ(view->frameForItemAtIndexPath({0, 5}), CGRect::make(15, 65, 46, 38));
}

TEST_F(UICollectionViewTest, OnlyItemsInViewHaveCellsAndAReusedCellKeepsItsViews) {
  grid->count = 30;  // six rows of five; 100 points show the first two
  view->reloadData();
  // The rows at 15 and 65 meet the 100-point view, so items 0 to 9 have cells, while item 10, in
  // the row at 115, has none.
  EXPECT_EQ(view->indexPathsForVisibleItems().size(), 10u);
  EXPECT_FALSE(view->cellForItemAtIndexPath({0, 10}));
  const size_t made = grid->cells.size();
  // At offset 200 the view shows 200 to 300, which holds the rows at 165, 215 and 265. So item 25
  // gets a cell and item 0 loses its own.
  view->setContentOffset({0, 200});
  EXPECT_TRUE(view->cellForItemAtIndexPath({0, 25}));
  EXPECT_FALSE(view->cellForItemAtIndexPath({0, 0}));
  // Cells that left the view came back for the new items, with their label.
  EXPECT_LT(grid->cells.size(), made + view->indexPathsForVisibleItems().size());
}

TEST_F(UICollectionViewTest, DequeueNeverAnswersNullForARegisteredIdentifierAndSizesTheCell) {
  grid->count = 3;
  view->reloadData();
  const auto label = view->cellForItemAtIndexPath({0, 2})->viewWithTag(1);
  // The label was made from the cell's bounds at dequeue, so the cell already had the item's 46x38
  // size by then.
  EXPECT_EQ(label->frame().size, (CGSize{46, 38}));
  EXPECT_TRUE(view->dequeueReusableCellWithReuseIdentifier("CELL", {0, 0}));
  // An identifier that was never registered throws rather than answering null.
  EXPECT_THROW(view->dequeueReusableCellWithReuseIdentifier("OTHER", {0, 0}), std::invalid_argument);
}

TEST_F(UICollectionViewTest, ScrollingToAnItemMovesJustEnoughToShowIt) {
  grid->count = 30;  // rows at 15, 65, 115, 165, 215, 265, each 38 high
  view->reloadData();
  view->scrollToItemAtIndexPath({0, 25}, false);
  // Item 25's row spans 265 to 303, below the view, so the offset moves down to 303 - 100 = 203.
  EXPECT_EQ(view->contentOffset().y, 265 + 38 - 100) << "its bottom edge at the view's bottom";
  EXPECT_TRUE(view->cellForItemAtIndexPath({0, 25}));
  // Item 12's row at 115 lies above offset 203, so its top is brought to the view's top. Item 14,
  // in the same row, is then fully shown and nothing moves.
  view->scrollToItemAtIndexPath({0, 12}, false);
  EXPECT_EQ(view->contentOffset().y, 115) << "its top edge at the view's top";
  view->scrollToItemAtIndexPath({0, 14}, false);
  EXPECT_EQ(view->contentOffset().y, 115) << "already in view";
  view->scrollToItemAtIndexPath({0, 30}, false);
  EXPECT_EQ(view->contentOffset().y, 115) << "no such item";
}

// A cell that counts how often it was readied for another item.
class CountingCell : public UICollectionViewCell {
 public:
  using UICollectionViewCell::UICollectionViewCell;
  // The view calls this each time it takes the cell from the pool for another item.
  void prepareForReuse() override { ++reuses; }
  int reuses = 0;
};

TEST_F(UICollectionViewTest, OnlyACellTakenFromThePoolIsPreparedForReuse) {
  // Registering "CELL" again with a factory makes the view build CountingCells for it.
  view->registerClassForCellWithReuseIdentifier(
      "CELL", [](const std::string& identifier) { return std::make_shared<CountingCell>(identifier); });
  grid->count = 1;
  view->reloadData();
  const auto first = std::dynamic_pointer_cast<CountingCell>(view->cellForItemAtIndexPath({0, 0}));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->reuses, 0);
  // The second reload sends the first cell back to the pool and takes it out again for item 0,
  // preparing it that one time.
  view->reloadData();
  EXPECT_EQ(view->cellForItemAtIndexPath({0, 0}), first);
  EXPECT_EQ(first->reuses, 1);
}

TEST_F(UICollectionViewTest, ATapOnACellSelectsItsItemOnce) {
  grid->count = 7;
  view->reloadData();
  auto root = UIView::create(CGRect::make(0, 0, 320, 480));
  root->addSubview(view);
  ViewDriver driver(root);
  // The driver taps item 6's cell inside a root view, and the delegate hears of it once.
  ASSERT_TRUE(driver.tap(*view->cellForItemAtIndexPath({0, 6})));
  EXPECT_EQ(grid->selected, std::vector<long>{6});
  // Item 7 is past the seven items, so tapItem answers false and selects nothing.
  EXPECT_FALSE(view->tapItem({0, 7}));
  EXPECT_EQ(grid->selected.size(), 1u);
}

}  // namespace

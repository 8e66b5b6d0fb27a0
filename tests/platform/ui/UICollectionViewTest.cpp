#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/UICollectionView.h"

namespace {

// Items numbered from 0, each cell remembering which item it was made for.
class Numbers : public UICollectionViewDataSource, public UICollectionViewDelegate {
 public:
  long numberOfItemsInSection(UICollectionView&, long) override { return count; }
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view, const NSIndexPath& path) override {
    auto cell = view.dequeueReusableCellWithReuseIdentifier("cell", path);
    cell->setTag(path.row);
    return cell;
  }
  void didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& path) override { selected.push_back(path.row); }

  long count = 7;
  int made = 0;
  std::vector<long> selected;
};

class UICollectionViewTest : public ::testing::Test {
 protected:
  UICollectionViewTest() {
    UICollectionViewFlowLayout layout;
    layout.itemSize = {50, 50};
    layout.minimumLineSpacing = 5;
    layout.minimumInteritemSpacing = 5;
    view = UICollectionView::create({{0, 0}, {160, 100}}, layout);  // three columns
    view->registerClass("cell", [this] {
      ++numbers->made;
      return std::make_shared<UICollectionViewCell>();
    });
    view->setDataSource(numbers);
    view->setDelegate(numbers);
    view->reloadData();
  }

  std::shared_ptr<Numbers> numbers = std::make_shared<Numbers>();
  std::shared_ptr<UICollectionView> view;
};

TEST_F(UICollectionViewTest, ItemsFlowInRowsOfAsManyAsFit) {
  EXPECT_EQ(view->numberOfItemsInSection(0), 7);
  const auto frame = [&](long item) { return view->frameForItemAtIndexPath(NSIndexPath::indexPathForRow(item, 0)); };
  EXPECT_EQ(frame(2).origin.x, 110);
  EXPECT_EQ(frame(3).origin.x, 0);
  EXPECT_EQ(frame(3).origin.y, 55);
  EXPECT_EQ(view->cellForItemAtIndexPath(NSIndexPath::indexPathForRow(6, 0))->frame().origin.y, 110);
  EXPECT_EQ(view->contentSize().height, 160);
}

TEST_F(UICollectionViewTest, AReloadReusesTheCellsItHad) {
  numbers->count = 4;
  view->reloadData();
  EXPECT_EQ(numbers->made, 7);
  EXPECT_EQ(view->cellForItemAtIndexPath(NSIndexPath::indexPathForRow(3, 0))->tag(), 3);
  EXPECT_FALSE(view->cellForItemAtIndexPath(NSIndexPath::indexPathForRow(4, 0)));
}

TEST_F(UICollectionViewTest, ATapTellsTheDelegateAndScrollingShowsAnItemJustEnough) {
  view->tapItem(NSIndexPath::indexPathForRow(5, 0));
  view->tapItem(NSIndexPath::indexPathForRow(9, 0));  // no such item
  EXPECT_EQ(numbers->selected, std::vector<long>{5});
  view->scrollToItemAtIndexPath(NSIndexPath::indexPathForRow(6, 0), false);
  EXPECT_EQ(view->contentOffset().y, 60);  // its bottom edge (160) at the view's bottom (100 high)
  view->scrollToItemAtIndexPath(NSIndexPath::indexPathForRow(4, 0), false);
  EXPECT_EQ(view->contentOffset().y, 55);
}

}  // namespace

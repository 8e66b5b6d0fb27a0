#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TouchScreen.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "support/VirtualTime.h"

namespace {

// Rows of texts that a delete takes away.
class Rows : public UITableViewDataSource {
 public:
  long numberOfRowsInSection(UITableView&, long) override { return static_cast<long>(texts.size()); }
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, const NSIndexPath& path) override {
    auto cell = table.dequeueReusableCellWithIdentifier("ROW");
    if (!cell) cell = UITableViewCell::create(UITableViewCellStyle::Default, "ROW");
    cell->textLabel()->setText(texts[static_cast<size_t>(path.row)]);
    return cell;
  }
  bool implementsCommitEditingStyle() const override { return true; }
  void commitEditingStyle(UITableView& table, UITableViewCellEditingStyle, const NSIndexPath& path) override {
    texts.erase(texts.begin() + path.row);
    table.deleteRowsAtIndexPaths({path}, UITableViewRowAnimation::Bottom);
  }
  std::vector<std::string> texts{"first", "second"};
};

TEST(TouchScreenTest, ASidewaysSwipeAcrossARowBringsOutItsDeleteButton) {
  VirtualTime time;
  auto window = UIWindow::create(CGRect::make(0, 0, 320, 480));
  auto screen = UIViewController::create();
  window->setRootViewController(screen);
  window->makeKeyAndVisible();
  auto rows = std::make_shared<Rows>();
  auto table = UITableView::create(CGRect::make(0, 0, 320, 480));
  table->setDataSource(rows);
  screen->view()->addSubview(table);
  table->reloadData();
  TouchScreen touch(window);

  EXPECT_EQ(touch.tap(UITableViewCell::kDeleteConfirmationTitle), "no visible view shows \"删除\"");
  EXPECT_EQ(touch.swipe(SwipeDirection::Left, "second"), std::nullopt);
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->showsDeleteConfirmation());
  EXPECT_EQ(touch.swipe(SwipeDirection::Right, "second"), std::nullopt);
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->showsDeleteConfirmation());

  EXPECT_EQ(touch.swipe(SwipeDirection::Left, "second"), std::nullopt);
  EXPECT_EQ(touch.tap(UITableViewCell::kDeleteConfirmationTitle), std::nullopt);
  EXPECT_EQ(rows->texts, (std::vector<std::string>{"first"}));
  EXPECT_EQ(table->numberOfRowsInSection(0), 1);
}

}  // namespace

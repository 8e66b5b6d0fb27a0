/*
 * Checks that a table view controller makes its table as its view on first access, in the plain
 * style. It also checks that the table, moved into another view's hierarchy, still sends row
 * selection to the controller acting as data source and delegate. WordList serves one row per word
 * and records each selected row.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UITableViewController.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewDriver.h"

namespace {

class WordList : public UITableViewController {
 public:
  static std::shared_ptr<WordList> create() { return std::make_shared<WordList>(); }

  long numberOfRowsInSection(UITableView&, long) override { return static_cast<long>(words.size()); }
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override {
    // A new cell on every call, with no reuse, which is enough for two rows.
    auto cell = UITableViewCell::create(UITableViewCellStyle::Default, "Cell");
    cell->textLabel()->setText(words[static_cast<size_t>(indexPath.row)]);
    return cell;
  }
  void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override { chosen.push_back(indexPath.row); }

  std::vector<std::string> words{"one", "two"};
  std::vector<long> chosen;
};

}  // namespace

TEST(UITableViewController, ItsTableLoadsWithItAndServesItInsideAParentsView) {
  auto list = WordList::create();
  EXPECT_FALSE(list->isViewLoaded());
  // Asking for tableView loads the view, as the next check shows.
  auto table = list->tableView();
  EXPECT_TRUE(list->isViewLoaded());
  EXPECT_EQ(table, list->view());
  EXPECT_EQ(table->style(), UITableViewStyle::Plain);

  auto window = UIWindow::create(CGRect::make(0, 0, 320, 480));
  auto parent = UIView::create(CGRect::make(0, 0, 320, 480));
  window->addSubview(parent);
  table->setFrame(CGRect::make(0, 0, 320, 480));
  parent->addSubview(table);
  window->layoutIfNeeded();

  ViewDriver driver(window);
  ASSERT_EQ(driver.findByText("two").size(), 1u);
  // "two" is the text of row 1, so the tap records index 1.
  EXPECT_TRUE(driver.tap(*driver.findByText("two").front()));
  EXPECT_EQ(list->chosen, (std::vector<long>{1}));
}

/*
 * Creates the table in loadView with the stored style and registers the controller as both its
 * data source and delegate; tableView() casts the loaded view back to a table.
 */
#include "platform/ui/UITableViewController.h"

#include "platform/foundation/SharedFrom.h"

UITableViewController::UITableViewController(UITableViewStyle style) : style_(style) {}

std::shared_ptr<UITableView> UITableViewController::tableView() {
  return std::static_pointer_cast<UITableView>(view());
}

void UITableViewController::loadView() {
  auto table = UITableView::create(kDefaultViewFrame, style_);
  const auto self = sharedFrom(this);
  table->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
  table->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
  setView(std::move(table));
}

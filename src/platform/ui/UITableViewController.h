#pragma once

#include <memory>

#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"

// A controller whose view is a table with the controller as its data source and delegate. Reading
// tableView() loads the view; a parent may place that view in its own (the controller then stays
// owned by the parent, which the table does not keep alive).
class UITableViewController : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
 public:
  explicit UITableViewController(UITableViewStyle style = UITableViewStyle::Plain);

  UITableViewStyle style() const { return style_; }
  std::shared_ptr<UITableView> tableView();

  void loadView() override;

 private:
  UITableViewStyle style_;
};

#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/BaseViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITableView.h"

// A screen that lists one of the user's plist files, one row per entry in file order, so a row's
// index is its entry's index in the file. The list is read again on every appearance; a swipe
// deletes a row from the list and the file together; "清空" asks, then empties both. A change the
// file cannot take leaves the list as it was and says so in a toast.
template <class Record>
class PlistListViewController : public BaseViewController,
                                public UITableViewDataSource,
                                public UITableViewDelegate,
                                public UIAlertViewDelegate {
 public:
  static constexpr const char* kCleanTitle = "删除提示";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

  // Asks before everything goes.
  void cleanData();
  void alertViewClickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) override;

  long numberOfRowsInSection(UITableView& tableView, long section) override;
  bool implementsCommitEditingStyle() const override { return true; }
  void commitEditingStyle(UITableView& tableView, UITableViewCellEditingStyle style,
                          const NSIndexPath& indexPath) override;

  const std::vector<std::shared_ptr<Record>>& listData() const { return listData_; }
  const std::shared_ptr<UITableView>& dataTable() const { return dataTable_; }
  const std::shared_ptr<UIButton>& btn_clean() const { return btnClean_; }

 protected:
  PlistListViewController(std::string file, std::string title, std::string cleanMessage);

  // The row's record, or null.
  std::shared_ptr<Record> recordAt(const NSIndexPath& indexPath) const;

 private:
  std::string file_;
  std::string title_;
  std::string cleanMessage_;
  std::vector<std::shared_ptr<Record>> listData_;
  std::shared_ptr<UITableView> dataTable_;
  std::shared_ptr<UIButton> btnClean_;
};

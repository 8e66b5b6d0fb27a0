#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/BaseViewController.h"
#include "platform/ui/UITableView.h"

// How many videos may be cached at once: one to five or no limit, a check mark in six rows,
// stored as the first element of "Downloadnums.plist". Nothing reads the number: the download
// manager caches one video at a time whatever it says.
class CacheConfigViewController : public BaseViewController, public UITableViewDataSource, public UITableViewDelegate {
 public:
  static constexpr const char* kCellIdentifier = "VIEW_HISTORY_CELL";
  static constexpr uint64_t kUnlimitedRow = 5;
  static constexpr int64_t kUnlimited = -1;

  static std::shared_ptr<CacheConfigViewController> create();
  CacheConfigViewController();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  long numberOfRowsInSection(UITableView& tableView, long section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

  const std::vector<std::string>& listData() const { return listData_; }
  uint64_t selectIndex() const { return selectIndex_; }
  const std::shared_ptr<UITableView>& dataTable() const { return dataTable_; }

 private:
  void viewsetup();

  std::vector<std::string> listData_;
  uint64_t selectIndex_ = kUnlimitedRow;
  std::shared_ptr<UITableView> dataTable_;
};

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ui/BaseViewController.h"
#include "platform/ui/UITableView.h"

// The user's recent searches, newest first, as the search history file holds them when the screen
// appears: a swipe deletes one, "清空" clears them all, a tap searches the text again.
class SearchHistoryViewController : public BaseViewController,
                                    public UITableViewDataSource,
                                    public UITableViewDelegate {
 public:
  static constexpr const char* kCellIdentifier = "SEARCH_HISTORY_CELL";

  static std::shared_ptr<SearchHistoryViewController> create();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void prepareSegue(UIStoryboardSegue& segue, const SegueSender& sender) override;

  void cleanHistory();

  const std::vector<std::string>& listData() const { return listData_; }
  const std::shared_ptr<UITableView>& dataTable() const { return dataTable_; }

  long numberOfRowsInSection(UITableView& tableView, long section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
  bool implementsCommitEditingStyle() const override { return true; }
  void commitEditingStyle(UITableView& tableView, UITableViewCellEditingStyle style,
                          const NSIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

 private:
  void viewsetup();

  std::vector<std::string> listData_;
  std::shared_ptr<UITableView> dataTable_;
};

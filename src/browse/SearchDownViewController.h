#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UITableViewController.h"

// The overlay of the search screen: a plain list of texts (suggestions or recent searches). A tap
// on one records it in the search history and hands it to onCompletion with its row.
class SearchDownViewController : public UITableViewController {
 public:
  static constexpr const char* kCellIdentifier = "Cell";
  using Completion = std::function<void(const std::string& text, long row)>;

  static std::shared_ptr<SearchDownViewController> create();
  SearchDownViewController();

  void viewDidLoad() override;

  std::vector<std::string>& dataArray() { return dataArray_; }
  void setOnCompletion(Completion completion) { onCompletion_ = std::move(completion); }

  long numberOfRowsInSection(UITableView& tableView, long section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

 private:
  std::vector<std::string> dataArray_;
  Completion onCompletion_;
};

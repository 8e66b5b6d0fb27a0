/*
 * Shows the recent searches from SearchHistory in a table it builds itself, acting as that table's
 * data source and delegate. listData_ is read from the file on each appearance and, after that,
 * changed only together with the file: a clear or a delete touches the list and the table only
 * once SearchHistory reports success. A tap hands the row's text to the "toSearch" segue, and
 * prepareSegue passes it to the SearchViewController, which searches it once its view loads.
 */
#include "browse/SearchHistoryViewController.h"

#include "browse/SearchHistory.h"
#include "browse/SearchViewController.h"
#include "core/ui/CommonFunctionView.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIStoryboardSegue.h"

std::shared_ptr<SearchHistoryViewController> SearchHistoryViewController::create() {
  return std::make_shared<SearchHistoryViewController>();
}

void SearchHistoryViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto clean = CommonFunction::navButton("清空");
  clean->setFrame(CGRect{{0, 0}, {40, 17}});
  clean->addTarget(sharedFrom(this), &SearchHistoryViewController::cleanHistory, UIControlEventTouchUpInside);
  navigationItem()->setRightBarButtonItem(UIBarButtonItem::createWithCustomView(clean));
  viewsetup();
}

void SearchHistoryViewController::viewsetup() {
  setTitle("搜索记录");
  const auto self = sharedFrom(this);
  // The table lies between the bars, so the newest search is not hidden under the navigation bar.
  dataTable_ = UITableView::create(frameBetweenLayoutGuides());
  dataTable_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  dataTable_->setDataSource(self);
  dataTable_->setDelegate(self);
  view()->addSubview(dataTable_);
}

// The list is read again on every appearance, so a search made on the search screen is here on the
// way back.
void SearchHistoryViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  dataTable_->setFrame(frameBetweenLayoutGuides());
  listData_ = SearchHistory::recent();
  dataTable_->reloadData();
}

// The sender is the text that didSelectRowAtIndexPath gave performSegue; a sender that holds no
// string, or another kind of destination, sets nothing.
void SearchHistoryViewController::prepareSegue(UIStoryboardSegue& segue, const SegueSender& sender) {
  if (segue.identifier() != "toSearch") return;
  auto search = std::dynamic_pointer_cast<SearchViewController>(segue.destinationViewController());
  const auto* text = std::get_if<std::string>(&sender);
  if (search && text) search->setSearchText(*text);
}

// On failure the rows stay as they were, so the table never shows an empty list that the file does
// not hold.
void SearchHistoryViewController::cleanHistory() {
  if (!SearchHistory::clear()) {
    showHud(kCleanFailed, view());
    return;
  }
  listData_.clear();
  dataTable_->reloadData();
}

long SearchHistoryViewController::numberOfRowsInSection(UITableView& /*tableView*/, long /*section*/) {
  return static_cast<long>(listData_.size());
}

std::shared_ptr<UITableViewCell> SearchHistoryViewController::cellForRowAtIndexPath(UITableView& tableView,
                                                                                    const NSIndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) cell = UITableViewCell::create(UITableViewCellStyle::Default, kCellIdentifier);
  const auto row = static_cast<size_t>(indexPath.row);
  // A row past the list gets an empty label instead of reading outside the vector.
  cell->textLabel()->setText(row < listData_.size() ? listData_[row] : "");
  return cell;
}

// Row i is entry i of the file, because recent() keeps every entry in its place, so the same index
// serves the file and the list.
void SearchHistoryViewController::commitEditingStyle(UITableView& tableView, UITableViewCellEditingStyle /*style*/,
                                                     const NSIndexPath& indexPath) {
  const auto row = static_cast<size_t>(indexPath.row);
  if (row >= listData_.size()) return;
  if (!SearchHistory::removeAt(row)) {
    showHud(kDeleteFailed, view());
    return;
  }
  // The list must shrink before deleteRowsAtIndexPaths, because the table checks its row count
  // against numberOfRowsInSection after the delete.
  listData_.erase(listData_.begin() + indexPath.row);
  tableView.deleteRowsAtIndexPaths({indexPath}, UITableViewRowAnimation::Bottom);
}

void SearchHistoryViewController::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  const auto row = static_cast<size_t>(indexPath.row);
  if (row < listData_.size()) performSegue("toSearch", listData_[row]);
}

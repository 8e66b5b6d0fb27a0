/*
 * Shows a plain list of suggestion strings from dataArray_. Choosing a row records its text in
 * SearchHistory, then passes the text and row to onCompletion_.
 */
#include "browse/SearchDownViewController.h"

#include "browse/SearchHistory.h"
#include "platform/ui/UIFont.h"

std::shared_ptr<SearchDownViewController> SearchDownViewController::create() {
  return std::make_shared<SearchDownViewController>();
}

SearchDownViewController::SearchDownViewController() : UITableViewController(UITableViewStyle::Plain) {}

void SearchDownViewController::viewDidLoad() {
  UITableViewController::viewDidLoad();
  // The list starts empty each time the view loads.
  dataArray_.clear();
}

long SearchDownViewController::numberOfRowsInSection(UITableView& /*tableView*/, long /*section*/) {
  return static_cast<long>(dataArray_.size());
}

std::shared_ptr<UITableViewCell> SearchDownViewController::cellForRowAtIndexPath(UITableView& tableView,
                                                                                 const NSIndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
  // Reuses a cell when the table has one; otherwise it creates one under the same identifier.
  if (!cell) cell = UITableViewCell::create(UITableViewCellStyle::Default, kCellIdentifier);
  const auto row = static_cast<size_t>(indexPath.row);
  cell->textLabel()->setFont(UIFont::systemFontOfSize(13));
  // A row past the list shows empty text rather than indexing out of range.
  cell->textLabel()->setText(row < dataArray_.size() ? dataArray_[row] : "");
  return cell;
}

void SearchDownViewController::didSelectRowAtIndexPath(UITableView& /*tableView*/, const NSIndexPath& indexPath) {
  const auto row = static_cast<size_t>(indexPath.row);
  // With no callback set, or a row past the list, the tap is ignored and nothing is recorded.
  if (!onCompletion_ || row >= dataArray_.size()) return;
  const std::string text = dataArray_[row];
  // The search that follows adds the text again and tells the user when it cannot.
  static_cast<void>(SearchHistory::add(text));
  onCompletion_(text, indexPath.row);
}

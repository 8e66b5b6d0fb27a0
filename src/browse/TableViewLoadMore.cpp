/*
 * Keeps a table's paging state from its scroll events: scrolling starts a load when the end is
 * pulled far enough, endLoading ends it, and addRows appends a page.
 */
#include "browse/TableViewLoadMore.h"

#include <vector>

#include "platform/ui/UIScreen.h"

void TableViewLoadMore::scrolling(UIScrollView& scrollView) {
  if (loading_ || scrollView.isHeaderRefreshing()) return;
  // Single precision, as the phone compared: a pull of exactly the distance does not count.
  const float visibleBottom = static_cast<float>(scrollView.contentOffset().y + scrollView.bounds().height() -
                                                 scrollView.contentInset().bottom);
  // With content 1000 high, the end lies at 1010. An offset of 400 with bounds 620 and no inset
  // gives 1020, so a load fires; a bottom of exactly 1010 does not.
  const float end = static_cast<float>(scrollView.contentSize().height) + kTriggerDistance;
  if (!(visibleBottom > end)) {
    awaitingRelease_ = false;
    return;
  }
  // A pull that is still held after a load ended, or a table with no more pages, starts nothing.
  if (awaitingRelease_ || !allowLoad_) return;

  const auto& footer = footerView();
  const auto& spinner = activityView();
  footer->addSubview(spinner);
  // loading_ is set before the action runs, so scroll events during it return at once.
  loading_ = true;
  spinner->startAnimating();
  if (tableView_) tableView_->setTableFooterView(footer);
  if (loadMoreAction_) loadMoreAction_();
}

void TableViewLoadMore::endLoading() {
  if (activityView_) activityView_->stopAnimating();
  // Only a load that really ran makes the user let go; a call while idle leaves the next pull
  // free.
  if (loading_) awaitingRelease_ = true;
  loading_ = false;
  if (tableView_) tableView_->setTableFooterView(UIView::create());
}

void TableViewLoadMore::addRows(Value& rows, const Value& page) {
  if (!rows.is_array()) rows = Value::array();
  const long first = static_cast<long>(rows.size());
  std::vector<NSIndexPath> paths;
  if (page.is_array()) {
    for (const auto& record : page) {
      // The paths continue from the old count in section 0: 20 rows and a page of 3 give rows 20,
      // 21 and 22.
      paths.push_back({0, first + static_cast<long>(paths.size())});
      rows.push_back(record);
    }
  }
  // The rows grow before the insert, since the table checks the new count against its data source.
  if (!tableView_) return;
  tableView_->beginUpdates();
  tableView_->insertRowsAtIndexPaths(paths, UITableViewRowAnimation::Bottom);
  tableView_->endUpdates();
}

const std::shared_ptr<UIView>& TableViewLoadMore::footerView() {
  if (!footerView_) {
    footerView_ = UIView::create(CGRect{{0, 0}, {UIScreen::mainScreen().bounds().width(), kFooterHeight}});
  }
  return footerView_;
}

const std::shared_ptr<UIActivityIndicatorView>& TableViewLoadMore::activityView() {
  if (!activityView_) {
    activityView_ = UIActivityIndicatorView::create(UIActivityIndicatorViewStyle::Gray);
    activityView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    // The footer is made first, so the spinner is centred in it.
    activityView_->setCenter(footerView()->center());
  }
  return activityView_;
}

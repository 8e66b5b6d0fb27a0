#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Value.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UITableView.h"

// Paging at the end of a table: when the user pulls the table's end more than kTriggerDistance
// points past its content, it shows a spinning footer, enters its loading state and sends the load
// action once; the owner ends the state with endLoading when the page has come (or failed) and
// says with allowLoad whether more pages may exist.
//
// One pull asks once: after a load has ended, the end must come back within the distance before a
// new pull can fire, so a page that failed is asked again on the user's next pull and not on each
// scroll event of the same one. Nothing fires while the table refreshes from its header: that
// refresh is a new first page, and a further page of the rows it replaces would not belong to it.
class TableViewLoadMore {
 public:
  static constexpr float kTriggerDistance = 10.0f;
  static constexpr CGFloat kFooterHeight = 40;

  const std::shared_ptr<UITableView>& tableView() const { return tableView_; }
  void setTableView(std::shared_ptr<UITableView> tableView) { tableView_ = std::move(tableView); }
  // The action runs while the receiver lives, and nothing once it is gone.
  template <class T, MemberFunction Member>
  void setLoadMoreAction(const std::shared_ptr<T>& receiver, Member member) {
    loadMoreAction_ = weakBind(receiver, member);
  }
  bool allowLoad() const { return allowLoad_; }
  void setAllowLoad(bool allow) { allowLoad_ = allow; }
  bool isLoading() const { return loading_; }

  // The trigger, on every scroll of the table.
  void scrolling(UIScrollView& scrollView);
  // Back to idle: the spinner stops and the footer goes.
  void endLoading();
  // Appends the page to the rows and inserts them below the old ones in one table update.
  void addRows(Value& rows, const Value& page);

  // Made on first use.
  const std::shared_ptr<UIView>& footerView();
  const std::shared_ptr<UIActivityIndicatorView>& activityView();

 private:
  std::shared_ptr<UITableView> tableView_;
  std::function<void()> loadMoreAction_;
  bool allowLoad_ = false;
  bool loading_ = false;
  // A load has ended and the end has not been let go since.
  bool awaitingRelease_ = false;
  std::shared_ptr<UIView> footerView_;
  std::shared_ptr<UIActivityIndicatorView> activityView_;
};

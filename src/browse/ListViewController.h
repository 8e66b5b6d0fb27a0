#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "browse/BannerSlot.h"
#include "browse/TableViewLoadMore.h"
#include "core/net/RequestDelegate.h"
#include "core/ui/BaseViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/UITableView.h"

class Communication;

// The titles of one channel, read page by page from the channel's list address in the order the
// tabs above the list choose. The first page comes at start, on a pull and on a change of order;
// further pages when the user pulls the end of the list.
//
// Each page is asked for on a client of its own, and a request that a newer one supersedes (a
// refresh or an order change while a page is on its way) is dropped with its client, so a reply is
// always for the order and offset the screen is in when it arrives. While the first page is on its
// way (a pull or an order change) no further page is asked for; a further page that failed is
// asked again on the user's next pull at the end.
class ListViewController : public BaseViewController,
                           public RequestDelegate,
                           public UITableViewDataSource,
                           public UITableViewDelegate {
 public:
  // The "banner" placement of this screen.
  static constexpr uint64_t kBannerPosition = 2;
  static constexpr const char* kRequestKey = "listData";
  static constexpr const char* kRefreshDateKey = "list_view";
  static constexpr int kPageSize = 20;

  static std::shared_ptr<ListViewController> create();

  const std::optional<std::string>& showTitle() const { return showTitle_; }
  void setShowTitle(std::optional<std::string> title) { showTitle_ = std::move(title); }
  const std::optional<std::string>& apiUrl() const { return apiUrl_; }
  void setApiUrl(std::optional<std::string> address) { apiUrl_ = std::move(address); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void prepareSegue(UIStoryboardSegue& segue, const SegueSender& sender) override;

  void loadData(int64_t offset);
  void headerRefreshing();
  void loadMore();
  void changeOrder(UIControl& sender);
  // The order key of a tab: "orders", "id" or "rating".
  static const char* orderForSegment(long segment);

  const Value& dataArray() const { return dataArray_; }
  int64_t currentOffset() const { return currentOffset_; }
  const std::string& order() const { return order_; }
  TableViewLoadMore& tabLoadMore() { return tabLoadMore_; }
  const std::shared_ptr<UITableView>& tb_list() const { return tb_list_; }
  const std::shared_ptr<UISegmentedControl>& orderTabs() const { return orderTabs_; }
  const std::shared_ptr<NSLayoutConstraint>& tbConstraintTop() const { return tbConstraintTop_; }
  BannerSlot& bannerSlot() { return *bannerSlot_; }

  void apiRequestDidSucceed(const std::shared_ptr<ApiResponse>& response, Communication& communication) override;
  void apiRequestDidFailed(const std::shared_ptr<ApiResponse>& response, Communication& communication) override;

  long numberOfRowsInSection(UITableView& tableView, long section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
  std::optional<CGFloat> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
  void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
  void scrollViewDidScroll(UIScrollView& scrollView) override;

 private:
  std::shared_ptr<UIView> buildTableHeader();
  // The page on its way ended without rows to show.
  void pageFailed();

  std::optional<std::string> showTitle_;
  std::optional<std::string> apiUrl_;
  std::shared_ptr<Communication> comm_;
  Value dataArray_ = Value::array();
  int64_t currentOffset_ = 0;
  TableViewLoadMore tabLoadMore_;
  std::string order_ = "orders";
  std::shared_ptr<UITableView> tb_list_;
  std::shared_ptr<UISegmentedControl> orderTabs_;
  std::shared_ptr<NSLayoutConstraint> tbConstraintTop_;
  std::shared_ptr<BannerSlot> bannerSlot_;
};

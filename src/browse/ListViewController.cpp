/*
 * Drives the channel list screen. viewDidLoad builds the table with the order tabs as its header,
 * sets up pull-to-refresh and load-more, asks for the first page and loads the banner. loadData
 * sends each request on a new Communication held in comm_, and both reply handlers drop replies
 * from any other client. currentOffset_ holds the offset last asked for: loadMore advances it
 * before asking and pageFailed steps it back. A reply at offset 0 replaces dataArray_; any later
 * one is appended through tabLoadMore_. Row count, cells, heights and selection are left to
 * TitleRows.
 */
#include "browse/ListViewController.h"

#include <array>

#include "browse/CatalogEntry.h"
#include "browse/TitleRows.h"
#include "core/net/Communication.h"
#include "core/ui/UIView_AutoLayoutView.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIStoryboardSegue.h"

namespace {

constexpr const char* kPageName = "List";
// The tab titles are matched by position with the order keys below: tab i sends kOrderKeys[i].
constexpr std::array<const char*, 3> kOrderTitles{"按热门", "按更新", "按评分"};
constexpr std::array<const char*, 3> kOrderKeys{"orders", "id", "rating"};
constexpr CGFloat kHeaderHeight = 39;

}  // namespace

std::shared_ptr<ListViewController> ListViewController::create() { return std::make_shared<ListViewController>(); }

const char* ListViewController::orderForSegment(long segment) {
  // A segment outside the tabs, such as -1 when none is selected, falls back to the first key,
  // "orders".
  return segment >= 0 && segment < static_cast<long>(kOrderKeys.size()) ? kOrderKeys[static_cast<size_t>(segment)]
                                                                        : kOrderKeys[0];
}

void ListViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setAutomaticallyAdjustsScrollViewInsets(false);
  setTitle(showTitle_.value_or(""));
  const auto self = sharedFrom(this);

  tb_list_ = UIView_AutoLayoutView::newAutoLayoutView<UITableView>();
  view()->addSubview(tb_list_);
  // The table's top constraint is kept and later handed to the BannerSlot.
  tbConstraintTop_ = BannerSlot::hangContent(*this, tb_list_, true);
  tb_list_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  tb_list_->setDataSource(self);
  tb_list_->setDelegate(self);
  tb_list_->setTableHeaderView(buildTableHeader());
  tb_list_->addHeader(self, &ListViewController::headerRefreshing, kRefreshDateKey);

  tabLoadMore_.setLoadMoreAction(self, &ListViewController::loadMore);
  tabLoadMore_.setTableView(tb_list_);
  // Load-more stays off until the first page's reply shows whether more rows may follow.
  tabLoadMore_.setAllowLoad(false);

  order_ = orderForSegment(0);
  dataArray_ = Value::array();
  currentOffset_ = 0;
  loadData(0);
  bannerSlot_ = std::make_shared<BannerSlot>(self, NSLayoutConstraints{tbConstraintTop_});
  bannerSlot_->loadBanner(kBannerPosition);
}

std::shared_ptr<UIView> ListViewController::buildTableHeader() {
  // Layout is forced first, so the table has its real width before the header and tabs are sized
  // from it. The tabs are inset 15 points on each side, so a 375-point table gives 345-point tabs.
  view()->layoutIfNeeded();
  const CGFloat width = tb_list_->bounds().width();
  auto header = UIView::create(CGRect{{0, 0}, {width, kHeaderHeight}});
  orderTabs_ = UISegmentedControl::create({kOrderTitles.begin(), kOrderTitles.end()});
  orderTabs_->setTintColor(UIColor::colorWithRed(182 / 255.0, 182 / 255.0, 182 / 255.0, 1));
  orderTabs_->setSelectedSegmentIndex(0);
  orderTabs_->setFrame(CGRect{{15, 10}, {width - 30, 29}});
  orderTabs_->addTarget(sharedFrom(this), &ListViewController::changeOrder, UIControlEventValueChanged);
  header->addSubview(orderTabs_);
  return header;
}

void ListViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  logPageView(kPageName, true);
}

void ListViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  logPageView(kPageName, false);
}

void ListViewController::loadData(int64_t offset) {
  // A new client: the one of a page still on its way goes, and its reply with it.
  comm_ = Communication::init(sharedFrom(this));
  // Without a list address nothing is sent. The failure path still stops any refresh indicator.
  if (!apiUrl_) {
    pageFailed();
    return;
  }
  // For example, the third page in rating order sends order "rating", offset "40", limit "20".
  const Value params = {
      {"order", order_}, {"offset", format("%ld", static_cast<long>(offset))}, {"limit", format("%d", kPageSize)}};
  comm_->startRequestGet(*apiUrl_, kRequestKey, params);
}

void ListViewController::headerRefreshing() {
  tabLoadMore_.endLoading();
  // Resetting the offset makes the reply replace the list instead of being appended to it.
  currentOffset_ = 0;
  loadData(0);
}

void ListViewController::loadMore() {
  // The offset moves before the request: with rows 0–19 shown, it becomes 20 and asks for rows
  // 20–39.
  currentOffset_ += kPageSize;
  loadData(currentOffset_);
}

void ListViewController::changeOrder(UIControl& sender) {
  const auto* tabs = dynamic_cast<UISegmentedControl*>(&sender);
  if (!tabs) return;
  order_ = orderForSegment(tabs->selectedSegmentIndex());
  // A page on its way is of the old order: it goes with its client.
  comm_.reset();
  // A refresh already running would not send its action again: the new order is asked for now.
  if (tb_list_->isHeaderRefreshing()) {
    headerRefreshing();
    return;
  }
  // Starting the header refresh runs headerRefreshing, which resets the offset and asks for page
  // one in the new order.
  tb_list_->headerBeginRefreshing();
}

void ListViewController::prepareSegue(UIStoryboardSegue& segue, const SegueSender& sender) {
  CatalogEntry::prepareDetail(segue, sender);
}

void ListViewController::apiRequestDidSucceed(const std::shared_ptr<ApiResponse>& response,
                                              Communication& communication) {
  // Only the newest client's reply counts. Replies from replaced clients are dropped here.
  if (&communication != comm_.get()) return;
  // A reply that could not be read counts as a failed one.
  if (!response) {
    pageFailed();
    return;
  }
  const Value page = CatalogEntry::arrayOf(*response);
  // A full page means more may follow: 20 rows keep load-more on, while 7 rows turn it off.
  const bool more = page.size() >= static_cast<size_t>(kPageSize);
  if (currentOffset_ != 0) {
    tabLoadMore_.addRows(dataArray_, page);
    tabLoadMore_.setAllowLoad(more);
    tabLoadMore_.endLoading();
  } else {
    dataArray_ = page;
    tb_list_->headerEndRefreshing();
    tb_list_->reloadData();
    tabLoadMore_.setAllowLoad(more);
  }
  // Separators are turned on only once a page has arrived, so an empty table shows none.
  tb_list_->setSeparatorStyle(UITableViewCellSeparatorStyle::SingleLine);
}

void ListViewController::apiRequestDidFailed(const std::shared_ptr<ApiResponse>& /*response*/,
                                             Communication& communication) {
  if (&communication == comm_.get()) pageFailed();
}

void ListViewController::pageFailed() {
  tb_list_->headerEndRefreshing();
  // A failed first page has no offset to roll back. A failed page at 40 steps back to 20, so the
  // next loadMore asks for 40 again.
  if (currentOffset_ == 0) return;
  // The next pull at the end asks for the same page again.
  currentOffset_ -= kPageSize;
  tabLoadMore_.endLoading();
}

long ListViewController::numberOfRowsInSection(UITableView& /*tableView*/, long /*section*/) {
  return TitleRows::count(dataArray_);
}

std::shared_ptr<UITableViewCell> ListViewController::cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
  return TitleRows::cell(tableView, dataArray_, indexPath);
}

std::optional<CGFloat> ListViewController::heightForRowAtIndexPath(UITableView& /*tableView*/, const NSIndexPath& /*indexPath*/) {
  return TitleRows::height();
}

void ListViewController::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
  TitleRows::select(*this, tableView, dataArray_, indexPath);
}

// Scrolling is forwarded so load-more can notice when the end of the list is reached.
void ListViewController::scrollViewDidScroll(UIScrollView& scrollView) { tabLoadMore_.scrolling(scrollView); }

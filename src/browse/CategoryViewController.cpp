/*
 * Drives the channels table. viewDidLoad builds the table, hangs it under the banner slot and
 * starts the channel request and the banner. Each successful reply rebuilds dataArray_ and then
 * asks "native_typelist" for its source list, so that handle loads again after every pull. Native
 * ads from either handle arrive in loadNativeAdCompleted and are spliced into the rows, or held in
 * earlyAds_ until the first reply sets channelsShown_. A row holds either a channel entry or an ad
 * record; the table callbacks tell them apart through NativeAdRows and check each index against
 * dataArray_.
 */
#include "browse/CategoryViewController.h"

#include "ads/AdHandle.h"
#include "browse/CatalogEntry.h"
#include "browse/CategoryViewCell.h"
#include "browse/ListViewController.h"
#include "core/net/Communication.h"
#include "core/ui/UIView_AutoLayoutView.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/kits/AdKitAd.h"
#include "platform/ui/UIStoryboardSegue.h"

std::shared_ptr<CategoryViewController> CategoryViewController::create() {
  return std::make_shared<CategoryViewController>();
}

CategoryViewController::CategoryViewController() { setTitle("频道"); }

std::string CategoryViewController::channelAddress() { return CatalogEntry::contentAddress(kChannelScript); }

void CategoryViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setAutomaticallyAdjustsScrollViewInsets(false);
  const auto self = sharedFrom(this);
  dataArray_.clear();
  comm_ = Communication::init(self);

  tb_data_ = UIView_AutoLayoutView::newAutoLayoutView<UITableView>();
  tb_data_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  tb_data_->setDataSource(self);
  tb_data_->setDelegate(self);
  tb_data_->addHeader(self, &CategoryViewController::headerRefreshing, kRefreshDateKey);
  view()->addSubview(tb_data_);
  // The table's top constraint is the only one the slot moves, so a loaded banner pushes the table
  // down while its bottom stays on the bottom guide.
  constraintTop_ = BannerSlot::hangContent(*this, tb_data_, true);
  bannerSlot_ = std::make_shared<BannerSlot>(self, NSLayoutConstraints{constraintTop_});
  // With this receiver, native ads brought by the banner's handle also become rows here.
  bannerSlot_->setNativeAdReceiver(self);

  loadData();
  bannerSlot_->loadBanner(kBannerPosition);
  ad2_ = AdHandle::initWithConfig("native_typelist", 0);
  ad2_->setDelegate(self);
  ad2_->setRootViewController(self);
}

// The address is both the request's URL and its key.
void CategoryViewController::loadData() { comm_->startRequestGet(channelAddress(), channelAddress()); }

void CategoryViewController::prepareSegue(UIStoryboardSegue& segue, const SegueSender& sender) {
  if (segue.identifier() != "toListView") return;
  auto list = std::dynamic_pointer_cast<ListViewController>(segue.destinationViewController());
  const auto* channel = std::get_if<Value>(&sender);
  if (!list || !channel) return;
  list->setShowTitle(CatalogEntry::optionalTextAt(*channel, "title"));
  list->setApiUrl(CatalogEntry::optionalTextAt(*channel, "apiurl"));
}

void CategoryViewController::apiRequestDidSucceed(const std::shared_ptr<ApiResponse>& response,
                                                  Communication& communication) {
  // A reply that could not be read counts as a failed one: the rows stay.
  if (!response) {
    apiRequestDidFailed(response, communication);
    return;
  }
  tb_data_->headerEndRefreshing();
  // A reply replaces every row, ads included, so ads shown before a pull are gone until a handle
  // delivers again.
  dataArray_ = NativeAdRows::entries(CatalogEntry::arrayOf(*response));
  channelsShown_ = true;
  if (earlyAds_) {
    // Ads held from before the first reply go in now, at the position their config gave, and only
    // once.
    insertNativeAds(earlyAds_->records, earlyAds_->position);
    earlyAds_.reset();
  }
  tb_data_->reloadData();
  tb_data_->setSeparatorStyle(UITableViewCellSeparatorStyle::SingleLine);
  ad2_->loadAdConfig();
}

void CategoryViewController::loadAdConfigCompleted(AdHandle& handle, const std::optional<NSError>& error) {
  // A failed source list leaves the rows without ads.
  if (!error) handle.loadAd();
}

void CategoryViewController::loadNativeAdCompleted(AdHandle& handle, const std::shared_ptr<AdKitAd>& adObject,
                                                   const NativeAdData& adData, const std::optional<NSError>& error) {
  // Only GDT natives become rows; a failed load or another network's object is dropped.
  if (error || !adObject || adObject->network() != AdNetwork::GDT) return;
  // The latest GDT loader is kept and attaches and clicks every ad row, including records an
  // earlier loader brought.
  gdtNative_ = adObject;
  const int64_t position = handle.currentAdConfig().position;
  if (!channelsShown_) {
    // Only the latest early delivery is kept; a second one before the first reply replaces the
    // first.
    earlyAds_ = EarlyNativeAds{adData.records, position};
    return;
  }
  insertNativeAds(adData.records, position);
  // The reload runs on a later turn of the main run loop, bound weakly to the screen.
  RunLoop::main().post(
      weakBind(sharedFrom(this), [](CategoryViewController& screen) { screen.tb_data_->reloadData(); }));
}

void CategoryViewController::insertNativeAds(const AdKitAd::Creatives& records, int64_t position) {
  // The insert index comes from the config's position and the row count at this moment.
  NativeAdRows::insert(dataArray_, NativeAdRows::channelsIndex(dataArray_.size(), position), records);
}

void CategoryViewController::apiRequestDidFailed(const std::shared_ptr<ApiResponse>& /*response*/,
                                                 Communication& /*communication*/) {
  // A failure only ends the pull animation; the rows and any held early ads stay.
  tb_data_->headerEndRefreshing();
}

long CategoryViewController::numberOfRowsInSection(UITableView& /*tableView*/, long /*section*/) {
  return static_cast<long>(dataArray_.size());
}

std::shared_ptr<UITableViewCell> CategoryViewController::cellForRowAtIndexPath(UITableView& tableView,
                                                                               const NSIndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<CategoryViewCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
  // Every row uses this one cell type, and a missing reusable cell is made, so the cell is never
  // null from here on.
  if (!cell) cell = CategoryViewCell::create(UITableViewCellStyle::Default, kCellIdentifier);
  const auto row = static_cast<size_t>(indexPath.row);
  // A row past the data gets a blank cell instead of indexing out of range.
  if (row >= dataArray_.size()) return cell;
  if (const auto record = NativeAdRows::record(dataArray_[row])) {
    cell->valueForAd(*record);
    if (gdtNative_) gdtNative_->attach(record, cell);
    return cell;
  }
  cell->valueForCell(*NativeAdRows::entry(dataArray_[row]));
  return cell;
}

std::optional<CGFloat> CategoryViewController::heightForRowAtIndexPath(UITableView& /*tableView*/,
                                                                       const NSIndexPath& /*indexPath*/) {
  // Ad and channel rows alike are 80 points high.
  return CategoryViewCell::customHeightForCell();
}

void CategoryViewController::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  const auto row = static_cast<size_t>(indexPath.row);
  if (row >= dataArray_.size()) return;
  if (const auto record = NativeAdRows::record(dataArray_[row])) {
    if (gdtNative_) gdtNative_->click(record);
    ad2_->reportClick();
    // The entry must leave dataArray_ before deleteRowsAtIndexPaths, so the row count agrees with
    // the table after the deletion.
    dataArray_.erase(dataArray_.begin() + static_cast<std::ptrdiff_t>(row));
    tableView.deleteRowsAtIndexPaths({indexPath}, UITableViewRowAnimation::Bottom);
    return;
  }
  // The whole channel entry goes as the sender; prepareSegue reads its "title" and "apiurl".
  performSegue("toListView", *NativeAdRows::entry(dataArray_[row]));
}

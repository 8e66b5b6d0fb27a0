/*
 * Builds and drives the home screen. viewDidLoad makes the bar buttons and the three bands: the
 * search entry, the notice bar, and the table with the image wall as its header. It then makes the
 * two ad handles and the footer helper, and asks for both content scripts. Each reply is routed by
 * its request key. The focus reply refills focusData_ and restarts the wall, then asks the focus
 * handle for its config. The lists reply reloads the table and asks the below handle. Native ad
 * results are routed by the handle's ad type, either into the wall's rows or into the footer.
 */
#include "browse/HomeViewController.h"

#include <chrono>

#include "ads/AdHandle.h"
#include "browse/CatalogEntry.h"
#include "browse/HomeFooterAd.h"
#include "browse/SearchViewController.h"
#include "browse/WebViewController.h"
#include "core/context/AppContext.h"
#include "core/net/Communication.h"
#include "core/ui/UIColor_Hex.h"
#include "core/ui/UIView_AutoLayoutView.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/kits/AdKitAd.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboardSegue.h"
#include "platform/ui/UITapGestureRecognizer.h"

namespace {

// Name passed to logPageView when the screen appears and when it disappears.
constexpr const char* kPageName = "Home";
constexpr CGFloat kSearchHeight = 44;
constexpr CGFloat kNoticePadding = 10;
constexpr CGFloat kCloseSize = 15;

// Converts NSDate::now() to fractional seconds since the epoch. It is used both to stamp a web-ad
// tap and to test whether the badge is due.
double secondsSince1970() { return std::chrono::duration<double>(NSDate::now().time_since_epoch()).count(); }

// Gives equal red, green and blue from a 0–255 level, fully opaque; for example, 239 gives about
// 0.937 for each channel.
UIColor greyLevel(int level) { return UIColor::colorWithRed(level / 255.0, level / 255.0, level / 255.0, 1); }

}  // namespace

std::shared_ptr<HomeViewController> HomeViewController::create() { return std::make_shared<HomeViewController>(); }

HomeViewController::HomeViewController() { setTitle("首页"); }

std::string HomeViewController::focusAddress() { return CatalogEntry::contentAddress(kFocusScript); }

std::string HomeViewController::listsAddress() { return CatalogEntry::contentAddress(kListsScript); }

// The order matters here. viewsetup creates noticeConstraint_ and the band views that decideNotice
// and layoutBands read. footerAd_ needs both tableview_ and ad2_ to exist already. loadData runs
// last, so replies find the views and handles in place.
void HomeViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // Both arrays start empty, so the wall and the table show nothing until the first replies
  // arrive.
  focusData_.clear();
  listData_ = Value::array();

  auto favorite = UIButton::buttonWithType(UIButtonType::Custom);
  favorite->setFrame(CGRect{{0, 0}, {22, 22}});
  favorite->setImage(UIImage::imageNamed("icon_favorite_selecetd"), UIControlStateNormal);
  favorite->addTarget(sharedFrom(this), &HomeViewController::btn_event_tofavorite, UIControlEventTouchUpInside);
  navigationItem()->setRightBarButtonItem(UIBarButtonItem::createWithCustomView(favorite));

  setupWebAdButton();
  UIApplication::sharedApplication().setStatusBarHidden(false);
  // comm_ reports back to this controller, through apiRequestDidSucceed and apiRequestDidFailed.
  comm_ = Communication::init(sharedFrom(this));
  viewsetup();
  decideNotice();
  layoutBands();
  // The config name is also the handle's ad type, which loadNativeAdCompleted compares to route
  // results.
  ad_ = AdHandle::initWithConfig("native_index_focus", 0);
  ad_->setDelegate(sharedFrom(this));
  ad_->setRootViewController(sharedFrom(this));
  ad2_ = AdHandle::initWithConfig("native_index_below", 0);
  ad2_->setDelegate(sharedFrom(this));
  ad2_->setRootViewController(sharedFrom(this));
  // The footer keeps the table only weakly and shares ad2_ with this controller.
  footerAd_ = std::make_shared<HomeFooterAd>(tableview_, ad2_);
  loadData();
}

// The left button appears only when the app context's adWebPage is an object with an "index"
// entry. homeWebAd_ keeps that entry for the badge title and the web link.
void HomeViewController::setupWebAdButton() {
  const auto context = AppContext::current();
  const auto& pages = context->adWebPage();
  if (!pages.is_object() || !pages.contains("index")) return;
  homeWebAd_ = pages["index"];

  auto container = UIView::create(CGRect{{0, 0}, {34, 34}});
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(CGRect{{0, 0}, {34, 34}});
  button->setTitle("荐", UIControlStateNormal);
  button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(15));
  button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
  button->layer()->setCornerRadius(17);
  button->layer()->setBorderWidth(1);
  button->layer()->setBorderColor(UIColor::whiteColor());
  button->addTarget(sharedFrom(this), &HomeViewController::btn_event_toWebAd, UIControlEventTouchUpInside);
  container->addSubview(button);

  // The 18-point badge sits at x 28 in a 34-wide container, so it overhangs the right edge. A
  // corner radius of 9 makes it round.
  if (badgeDue()) {
    btnBadge_ = UIButton::buttonWithType(UIButtonType::Custom);
    btnBadge_->setFrame(CGRect{{28, -2}, {18, 18}});
    btnBadge_->setBackgroundColor(UIColor::colorWithRed(1, 0, 0, 1));
    btnBadge_->setTitle(CatalogEntry::textAt(homeWebAd_, "title"), UIControlStateNormal);
    btnBadge_->titleLabel()->setFont(UIFont::systemFontOfSize(11));
    btnBadge_->layer()->setCornerRadius(9);
    container->addSubview(btnBadge_);
    container->bringSubviewToFront(btnBadge_);
  }
  navigationItem()->setLeftBarButtonItem(UIBarButtonItem::createWithCustomView(container));
}

// True when no click time is stored, or when at least kBadgeInterval seconds have passed. For
// example, a click stored at 1000 and a current time of 44200 give 43200, which is due.
bool HomeViewController::badgeDue() {
  const auto stored = NSUserDefaults::standardUserDefaults()->objectForKey(kWebAdClickTimeKey);
  if (!stored.is_number()) return true;
  // Stored as a single-precision float; compared as whole seconds.
  const auto clicked = static_cast<int64_t>(stored.get<double>());
  return static_cast<int64_t>(secondsSince1970()) - clicked >= static_cast<int64_t>(kBadgeInterval);
}

void HomeViewController::viewsetup() {
  const CGFloat width = UIScreen::mainScreen().bounds().size.width;
  const auto self = sharedFrom(this);

  // The three bands are stacked by layoutBands(): the constraint resolver does not settle a chain
  // between the layout guides.
  viewSearch_ = UIView::create();
  viewSearch_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
  viewSearch_->setUserInteractionEnabled(true);
  viewSearch_->addGestureRecognizer(UITapGestureRecognizer::create(self, &HomeViewController::toSearchView));
  // The search bar only draws the entry; taps go to the area around it.
  barSearch_ = UISearchBar::create();
  barSearch_->setTranslatesAutoresizingMaskIntoConstraints(false);
  barSearch_->setPlaceholder("输入关键字，你懂的！");
  barSearch_->setBarTintColor(greyLevel(239));
  barSearch_->setUserInteractionEnabled(false);
  // Two 0.6-point hairlines, at y 0 and y 43.4, so the lower one ends exactly at the 44-point band
  // height.
  for (const CGFloat y : {CGFloat{0}, CGFloat{43.4}}) {
    auto line = std::make_shared<CALayer>();
    line->setFrame(CGRect{{0, y}, {width, 0.6}});
    line->setBackgroundColor(greyLevel(229));
    barSearch_->layer()->addSublayer(line);
  }
  viewSearch_->addSubview(barSearch_);

  viewNotices_ = UIView::create();
  viewNotices_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
  lbNotices_ = UIView_AutoLayoutView::newAutoLayoutView<UILabel>();
  lbNotices_->setFont(UIFont::systemFontOfSize(13));
  lbNotices_->setNumberOfLines(2);
  // 45 is the three 10-point paddings plus the 15-point close button from the notice row's format.
  lbNotices_->setPreferredMaxLayoutWidth(width - 45);
  btnCloseNotices_ = UIView_AutoLayoutView::newAutoLayoutView<UIButton>(UIButtonType::Custom);
  btnCloseNotices_->setImage(UIImage::imageNamed("ad_cancel"), UIControlStateNormal);
  btnCloseNotices_->addTarget(self, &HomeViewController::closeNotice, UIControlEventTouchUpInside);
  viewNotices_->addSubview(lbNotices_);
  viewNotices_->addSubview(btnCloseNotices_);

  tableview_ = UITableView::create();
  tableview_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  tableview_->setDataSource(self);
  tableview_->setDelegate(self);
  tableview_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);

  // The wall is 0.48 of the screen width tall; for example, 375 wide gives 180.
  imgWall_ = ImageWall::create(CGRect{{0, 0}, {width, width * 0.48}});
  imgWall_->setBackgroundColor(greyLevel(239));
  imgWall_->setDataSource(self);
  imgWall_->setDelegate(self);
  tableview_->setTableHeaderView(imgWall_);
  // A pull calls headerRefreshing, which reruns loadData. Either reply handler ends the refresh.
  tableview_->addHeader(self, &HomeViewController::headerRefreshing, kRefreshDateKey);

  const auto& root = view();
  root->addSubview(viewSearch_);
  root->addSubview(viewNotices_);
  root->addSubview(tableview_);

  const LayoutMetrics metrics = {{"view_search_h", kSearchHeight}, {"view_notices_padding", kNoticePadding}};
  const LayoutViews views = {
      {"bar_search", barSearch_}, {"lb_notices", lbNotices_}, {"btn_close_notices", btnCloseNotices_}};
  const auto format = [&](const std::string& text, NSLayoutFormatOptions options = 0) {
    return NSLayoutConstraint::constraintsWithVisualFormat(text, options, metrics, views);
  };
  viewSearch_->addConstraints(format("|[bar_search]|"));
  viewSearch_->addConstraints(format("V:|[bar_search]|"));
  // Lays out the label, then the 15-wide close button, with 10 points before, between and after.
  viewNotices_->addConstraints(format(
      "|-view_notices_padding-[lb_notices]-view_notices_padding-[btn_close_notices(==15)]-view_notices_padding-|"));
  viewNotices_->addConstraint(NSLayoutConstraint::constraintWithItem(btnCloseNotices_, NSLayoutAttribute::Height,
                                                                     NSLayoutRelation::Equal, nullptr,
                                                                     NSLayoutAttribute::NotAnAttribute, 1, kCloseSize));
  for (const std::shared_ptr<UIView>& part :
       {std::static_pointer_cast<UIView>(btnCloseNotices_), std::static_pointer_cast<UIView>(lbNotices_)}) {
    viewNotices_->addConstraint(NSLayoutConstraint::constraintWithItem(
        part, NSLayoutAttribute::CenterY, NSLayoutRelation::Equal, viewNotices_, NSLayoutAttribute::CenterY, 1, 0));
  }
  // This constraint is the only holder of the notice band's height. decideNotice and closeNotice
  // set its constant, and layoutBands reads it to place the table.
  noticeConstraint_ =
      NSLayoutConstraint::constraintWithItem(viewNotices_, NSLayoutAttribute::Height, NSLayoutRelation::Equal, nullptr,
                                             NSLayoutAttribute::NotAnAttribute, 1, 0);
  viewNotices_->addConstraint(noticeConstraint_);
}

// Stacks the bands from the frames alone. For example, with top 64, notices 45, height 667 and
// bottom 49: search spans 64–108, notices 108–153, and the table starts at 153 with height 465. A
// negative table height is clamped to 0.
void HomeViewController::layoutBands() {
  const CGRect bounds = view()->bounds();
  const CGFloat top = topLayoutLength();
  const CGFloat notices = noticeConstraint_->constant();
  viewSearch_->setFrame(CGRect{{0, top}, {bounds.size.width, kSearchHeight}});
  viewNotices_->setFrame(CGRect{{0, top + kSearchHeight}, {bounds.size.width, notices}});
  const CGFloat tableTop = top + kSearchHeight + notices;
  const CGFloat tableHeight = bounds.size.height - bottomLayoutLength() - tableTop;
  tableview_->setFrame(CGRect{{0, tableTop}, {bounds.size.width, tableHeight > 0 ? tableHeight : 0}});
}

// The bar stays collapsed when there is no notice, or when the stored read notice has the same
// noticeid. A missing message or colour becomes an empty string.
void HomeViewController::decideNotice() {
  const auto notice = AppContext::current()->notice();
  const auto stored = NSUserDefaults::standardUserDefaults()->objectForKey(kNoticeReadKey);
  const auto read = stored.is_object() ? Notice::initWithDic(stored) : nullptr;
  if (!notice || (read && read->noticeid == notice->noticeid)) {
    noticeConstraint_->setConstant(0);
    btnCloseNotices_->setHidden(true);
    return;
  }
  noticeConstraint_->setConstant(kNoticeHeight);
  lbNotices_->setText(notice->message.value_or(""));
  viewNotices_->setBackgroundColor(UIColor_Hex::colorWithHexString(notice->bgcolor.value_or(""), 1));
  lbNotices_->setTextColor(UIColor_Hex::colorWithHexString(notice->textcolor.value_or(""), 1));
}

// The band collapses and is laid out again first. The notice dictionary is then stored under
// kNoticeReadKey, so decideNotice keeps this noticeid hidden on later launches. Nothing is stored
// if the context has no notice.
void HomeViewController::closeNotice() {
  btnCloseNotices_->setHidden(true);
  noticeConstraint_->setConstant(0);
  layoutBands();
  lbNotices_->setText("");
  const auto notice = AppContext::current()->notice();
  if (!notice) return;
  auto defaults = NSUserDefaults::standardUserDefaults();
  defaults->setObject(notice->toDictionary(), kNoticeReadKey);
  defaults->synchronize();
}

// Each address serves both as the URL and as the request key that apiRequestDidSucceed matches
// against.
void HomeViewController::loadData() {
  comm_->startRequestGet(focusAddress(), focusAddress());
  comm_->startRequestGet(listsAddress(), listsAddress());
}

void HomeViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  // The guides are known once the screen sits in its containers.
  layoutBands();
  logPageView(kPageName, true);
}

void HomeViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  logPageView(kPageName, false);
}

void HomeViewController::btn_event_tofavorite() { performSegueWithIdentifier("toFavorite"); }

void HomeViewController::toSearchView() { performSegueWithIdentifier("toSearch"); }

// The time is stamped only while btnBadge_ is set. It is not cleared on removal, so every later
// tap stamps the time again.
void HomeViewController::btn_event_toWebAd() {
  if (btnBadge_) {
    btnBadge_->removeFromSuperview();
    auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->setFloat(static_cast<float>(secondsSince1970()), kWebAdClickTimeKey);
    defaults->synchronize();
  }
  performSegueWithIdentifier("toWeb");
}

// The toWeb destination is a navigation controller whose top screen gets the link. Segues other
// than toWeb and toSearch go to CatalogEntry::prepareDetail.
void HomeViewController::prepareSegue(UIStoryboardSegue& segue, const SegueSender& sender) {
  if (segue.identifier() == "toWeb") {
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(segue.destinationViewController());
    auto web = navigation ? std::dynamic_pointer_cast<WebViewController>(navigation->topViewController()) : nullptr;
    if (web) web->setUrlStr(CatalogEntry::textAt(homeWebAd_, "link"));
    return;
  }
  if (segue.identifier() == "toSearch") {
    if (auto search = std::dynamic_pointer_cast<SearchViewController>(segue.destinationViewController())) {
      search->setShowKeyboard(true);
    }
    return;
  }
  CatalogEntry::prepareDetail(segue, sender);
}

void HomeViewController::apiRequestDidSucceed(const std::shared_ptr<ApiResponse>& response,
                                              Communication& /*communication*/) {
  // Every reply ends the pull refresh, including one with no request key, which is then ignored.
  tableview_->headerEndRefreshing();
  if (!response || !response->requestKey) return;
  if (*response->requestKey == focusAddress()) {
    // focusData_ is rebuilt from the reply alone, which drops the ad pages inserted earlier;
    // loadAdConfig then asks for ads again.
    focusData_ = NativeAdRows::entries(CatalogEntry::arrayOf(*response));
    imgWall_->cancelCarousel();
    // The wall pages by its scroll view's width, which only a layout pass settles.
    imgWall_->layoutIfNeeded();
    imgWall_->showWall(0);
    ad_->loadAdConfig();
  } else if (*response->requestKey == listsAddress()) {
    listData_ = CatalogEntry::arrayOf(*response);
    tableview_->reloadData();
    ad2_->loadAdConfig();
  }
}

void HomeViewController::loadNativeAdCompleted(AdHandle& handle, const std::shared_ptr<AdKitAd>& adObject,
                                               const NativeAdData& adData, const std::optional<NSError>& error) {
  // Failed loads and null ad objects are dropped quietly.
  if (error || !adObject) return;
  if (handle.adType() == "native_index_focus") {
    insertFocusAds(handle, adObject, adData);
  } else if (handle.adType() == "native_index_below") {
    showFooterAd(adObject, adData);
  }
}

// Only GDT ads become carousel pages. gdtNative_ is kept so imageUrlAtIndex and imageItemDidClick
// can attach and click. The insertion point comes from NativeAdRows::homeIndex, using the row
// count and the configured position. The redraw is posted to the main run loop through weakBind.
void HomeViewController::insertFocusAds(AdHandle& handle, const std::shared_ptr<AdKitAd>& adObject,
                                        const NativeAdData& adData) {
  if (adObject->network() != AdNetwork::GDT) return;
  gdtNative_ = adObject;
  NativeAdRows::insert(focusData_, NativeAdRows::homeIndex(focusData_.size(), handle.currentAdConfig().position),
                       adData.records);
  RunLoop::main().post(weakBind(sharedFrom(this), [](HomeViewController& home) {
    home.imgWall_->cancelCarousel();
    home.imgWall_->showWall(0);
  }));
}

// Only the first record is used. The GDT footer is posted to the main run loop through weakBind on
// footerAd_, while Baidu is shown at once. Other networks are ignored.
void HomeViewController::showFooterAd(const std::shared_ptr<AdKitAd>& adObject, const NativeAdData& adData) {
  if (adData.records.empty()) return;
  const auto record = adData.records.front();
  if (adObject->network() == AdNetwork::GDT) {
    RunLoop::main().post(
        weakBind(footerAd_, [adObject, record](HomeFooterAd& footer) { footer.showGDT(adObject, record); }));
  } else if (adObject->network() == AdNetwork::Baidu) {
    footerAd_->showBaidu(adObject, record);
  }
}

// The two checks are independent. A click on a handle whose config has the Baidu source id drops
// the Baidu view, and any click on ad2_ closes the footer.
void HomeViewController::adViewDidClick(AdHandle& handle) {
  if (handle.currentAdConfig().adId == kBaiduFooterSourceId) footerAd_->dropBaiduView();
  if (&handle == ad2_.get()) footerAd_->closeBlowAd();
}

void HomeViewController::apiRequestDidFailed(const std::shared_ptr<ApiResponse>& /*response*/,
                                             Communication& /*communication*/) {
  tableview_->headerEndRefreshing();
}

// The page count includes both content rows and inserted ad rows.
int64_t HomeViewController::numberOfImages(ImageWall& /*wall*/) { return static_cast<int64_t>(focusData_.size()); }

std::string HomeViewController::placeholderImageStr(ImageWall& /*wall*/) { return "wall_placeholder"; }

// An ad page counts its display each time the wall builds it, a neighbour page included.
std::string HomeViewController::imageUrlAtIndex(ImageWall& /*wall*/, uint64_t imageIndex) {
  if (imageIndex >= focusData_.size()) return "";
  if (const auto record = NativeAdRows::record(focusData_[imageIndex])) {
    if (gdtNative_) gdtNative_->attach(record, imgWall_);
    return record->imageURL;
  }
  return CatalogEntry::textAt(*NativeAdRows::entry(focusData_[imageIndex]), "img");
}

std::string HomeViewController::showTitleAtIndex(ImageWall& /*wall*/, uint64_t imageIndex) {
  if (imageIndex >= focusData_.size()) return "";
  if (const auto record = NativeAdRows::record(focusData_[imageIndex])) return record->title;
  return CatalogEntry::textAt(*NativeAdRows::entry(focusData_[imageIndex]), "title");
}

// A tap on an ad page goes to gdtNative_ and is reported through ad_. A tap on a content page
// opens its detail.
void HomeViewController::imageItemDidClick(ImageWall& /*wall*/, uint64_t imageIndex) {
  if (imageIndex >= focusData_.size()) return;
  if (const auto record = NativeAdRows::record(focusData_[imageIndex])) {
    if (gdtNative_) gdtNative_->click(record);
    ad_->reportClick();
    return;
  }
  CatalogEntry::showDetail(*this, *NativeAdRows::entry(focusData_[imageIndex]));
}

bool HomeViewController::allowCarousel(ImageWall& /*wall*/) { return true; }

float HomeViewController::timeOfCarousel(ImageWall& /*wall*/) { return kCarouselInterval; }

long HomeViewController::numberOfRowsInSection(UITableView& /*tableView*/, long /*section*/) {
  return static_cast<long>(listData_.size());
}

// A dequeued cell is reused when it is an IndexViewCell; otherwise a new one is made with this
// controller. A row past listData_ gets an empty object.
std::shared_ptr<UITableViewCell> HomeViewController::cellForRowAtIndexPath(UITableView& tableView,
                                                                           const NSIndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<IndexViewCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = IndexViewCell::initReuseIdentifier(kCellIdentifier,
                                              sharedFrom(this));
  }
  const auto row = static_cast<size_t>(indexPath.row);
  cell->valueForCell(row < listData_.size() ? listData_[row] : Value::object());
  return cell;
}

std::optional<CGFloat> HomeViewController::heightForRowAtIndexPath(UITableView& /*tableView*/,
                                                                   const NSIndexPath& /*indexPath*/) {
  // Every row gets the cell's own height plus 10 points.
  return IndexViewCell::customHeightForCell() + 10;
}

// Starts at the view itself and climbs through its superviews to the first IndexViewCell. It
// returns null when the chain runs out.
std::shared_ptr<IndexViewCell> HomeViewController::recursionSuperView(const std::shared_ptr<UIView>& view) {
  for (auto current = view; current; current = current->superview()) {
    if (auto cell = std::dynamic_pointer_cast<IndexViewCell>(current)) return cell;
  }
  return nullptr;
}

// Moves the page dot of the row that holds this gallery.
void HomeViewController::galleryWallDidChangePage(GalleryWall& gallery, uint64_t pageIndex) {
  const auto cell = recursionSuperView(sharedFrom<UIView>(&gallery));
  if (cell) cell->page_control()->setCurrentPage(static_cast<long>(pageIndex));
}

// The index selects from the row's "data" array. It is dropped if negative, if no row or path is
// found, if the row is out of range, or if "data" is not an array long enough.
void HomeViewController::galleryWallSubItemDidClick(GalleryWall& gallery, int64_t index) {
  const auto cell = recursionSuperView(sharedFrom<UIView>(&gallery));
  if (!cell || index < 0) return;
  const auto path = tableview_->indexPathForCell(*cell);
  if (!path) return;
  const auto row = static_cast<size_t>(path->row);
  if (row >= listData_.size()) return;
  const auto& entry = listData_[row];
  const auto posters = entry.is_object() ? entry.find("data") : entry.end();
  if (posters == entry.end() || !posters->is_array() || static_cast<size_t>(index) >= posters->size()) return;
  CatalogEntry::showDetail(*this, (*posters)[static_cast<size_t>(index)]);
}

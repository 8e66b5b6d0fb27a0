/*
 * Declares the home screen controller, which serves as its own delegate and data source for
 * requests, ad handles, the image wall, the table and each row's gallery wall, so every callback
 * reaches one shared state. focusData_ feeds the wall and mixes content entries with ad records,
 * while listData_ feeds the table one row per entry. The static address functions give both the
 * URL and the request key.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ads/AdHandleDelegate.h"
#include "ads/NativeAdRows.h"
#include "browse/GalleryWallDelegate.h"
#include "browse/ImageWall.h"
#include "browse/ImageWallDataSource.h"
#include "browse/ImageWallDelegate.h"
#include "browse/IndexViewCell.h"
#include "core/net/RequestDelegate.h"
#include "core/ui/BaseViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITableView.h"

class AdHandle;
class AdKitAd;
class Communication;
class HomeFooterAd;

// The home tab: a search entry, the start-up notice, and a table headed by the focus carousel with
// one poster row per home list. Both come from the content host and are asked again on a pull.
// After each focus reply GDT native ads ("native_index_focus") join the carousel as pages; after
// each lists reply one native ad ("native_index_below") becomes the table's footer.
class HomeViewController : public BaseViewController,
                           public RequestDelegate,
                           public AdHandleDelegate,
                           public ImageWallDataSource,
                           public ImageWallDelegate,
                           public UITableViewDataSource,
                           public UITableViewDelegate,
                           public GalleryWallDelegate {
 public:
  // Script names that CatalogEntry::contentAddress joins into full addresses.
  static constexpr const char* kFocusScript = "index_focus.php";
  static constexpr const char* kListsScript = "index_lists.php";
  static constexpr const char* kCellIdentifier = "INDEX_CELL";
  // Defaults key for the last web-ad button tap time, which badgeDue reads.
  static constexpr const char* kWebAdClickTimeKey = "homeWebAdClickTime";
  // Defaults key for the dictionary of the last notice closed.
  static constexpr const char* kNoticeReadKey = "noticeRead";
  static constexpr const char* kRefreshDateKey = "home_view";
  // 43200 seconds, or twelve hours, between badge showings.
  static constexpr double kBadgeInterval = 43200;
  // Notice bar height when a notice shows; the bar is 0 high otherwise.
  static constexpr CGFloat kNoticeHeight = 45;
  // Seconds between carousel page turns, returned to the wall by timeOfCarousel.
  static constexpr float kCarouselInterval = 5.0f;
  // The Baidu source whose click also takes the footer's Baidu view away.
  static constexpr uint64_t kBaiduFooterSourceId = 56;

  static std::shared_ptr<HomeViewController> create();
  HomeViewController();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void prepareSegue(UIStoryboardSegue& segue, const SegueSender& sender) override;

  void loadData();
  // A pull simply re-requests both scripts.
  void headerRefreshing() { loadData(); }
  void btn_event_tofavorite();
  void btn_event_toWebAd();
  void toSearchView();
  void closeNotice();
  // The home list row the view sits in, or null.
  static std::shared_ptr<IndexViewCell> recursionSuperView(const std::shared_ptr<UIView>& view);

  const AdRows& focusData() const { return focusData_; }
  const std::shared_ptr<AdHandle>& ad() const { return ad_; }
  const std::shared_ptr<AdHandle>& ad2() const { return ad2_; }
  const std::shared_ptr<HomeFooterAd>& footerAd() const { return footerAd_; }
  const Value& listData() const { return listData_; }
  const Value& homeWebAd() const { return homeWebAd_; }
  const std::shared_ptr<UIButton>& btn_badge() const { return btnBadge_; }
  const std::shared_ptr<UITableView>& tableview() const { return tableview_; }
  const std::shared_ptr<UIView>& view_search() const { return viewSearch_; }
  const std::shared_ptr<UISearchBar>& bar_search() const { return barSearch_; }
  const std::shared_ptr<ImageWall>& imgWall() const { return imgWall_; }
  const std::shared_ptr<UIView>& view_notices() const { return viewNotices_; }
  const std::shared_ptr<UILabel>& lb_notices() const { return lbNotices_; }
  const std::shared_ptr<UIButton>& btn_close_notices() const { return btnCloseNotices_; }
  const std::shared_ptr<NSLayoutConstraint>& noticeConstraint() const { return noticeConstraint_; }
  // The full addresses of the two scripts, which are also their request keys.
  static std::string focusAddress();
  static std::string listsAddress();

  void apiRequestDidSucceed(const std::shared_ptr<ApiResponse>& response, Communication& communication) override;
  void apiRequestDidFailed(const std::shared_ptr<ApiResponse>& response, Communication& communication) override;

  void loadNativeAdCompleted(AdHandle& handle, const std::shared_ptr<AdKitAd>& adObject, const NativeAdData& adData,
                             const std::optional<NSError>& error) override;
  void adViewDidClick(AdHandle& handle) override;

  int64_t numberOfImages(ImageWall& wall) override;
  std::string placeholderImageStr(ImageWall& wall) override;
  std::string imageUrlAtIndex(ImageWall& wall, uint64_t imageIndex) override;
  // The wall calls each optional method only when its flag returns true.
  bool implementsShowTitleAtIndex() const override { return true; }
  std::string showTitleAtIndex(ImageWall& wall, uint64_t imageIndex) override;
  void imageItemDidClick(ImageWall& wall, uint64_t imageIndex) override;
  bool implementsAllowCarousel() const override { return true; }
  bool allowCarousel(ImageWall& wall) override;
  bool implementsTimeOfCarousel() const override { return true; }
  float timeOfCarousel(ImageWall& wall) override;

  long numberOfRowsInSection(UITableView& tableView, long section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
  std::optional<CGFloat> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

  void galleryWallDidChangePage(GalleryWall& gallery, uint64_t pageIndex) override;
  void galleryWallSubItemDidClick(GalleryWall& gallery, int64_t index) override;

 private:
  void setupWebAdButton();
  static bool badgeDue();
  void viewsetup();
  void decideNotice();
  // Search entry, notice bar and table, top to bottom between the layout guides.
  void layoutBands();
  void insertFocusAds(AdHandle& handle, const std::shared_ptr<AdKitAd>& adObject, const NativeAdData& adData);
  void showFooterAd(const std::shared_ptr<AdKitAd>& adObject, const NativeAdData& adData);

  std::shared_ptr<Communication> comm_;
  // Content entries and ad records, in carousel page order.
  AdRows focusData_;
  // One JSON entry per table row, each of which may carry a "data" array of posters.
  Value listData_ = Value::array();
  // The "index" web-page entry, read for "title" and "link".
  Value homeWebAd_;
  // Set only when the badge was created.
  std::shared_ptr<UIButton> btnBadge_;
  std::shared_ptr<UITableView> tableview_;
  std::shared_ptr<UIView> viewSearch_;
  std::shared_ptr<UISearchBar> barSearch_;
  std::shared_ptr<ImageWall> imgWall_;
  std::shared_ptr<UIView> viewNotices_;
  std::shared_ptr<UILabel> lbNotices_;
  std::shared_ptr<UIButton> btnCloseNotices_;
  std::shared_ptr<NSLayoutConstraint> noticeConstraint_;
  std::shared_ptr<AdHandle> ad_;
  std::shared_ptr<AdHandle> ad2_;
  // Latest GDT focus ad, used to attach and click ad pages.
  std::shared_ptr<AdKitAd> gdtNative_;
  std::shared_ptr<HomeFooterAd> footerAd_;
};

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/SiteInfo.h"
#include "core/model/VideoInfo.h"
#include "core/model/VideoPlay.h"
#include "core/net/RequestDelegate.h"
#include "core/ui/BaseViewController.h"
#include "core/ui/CustomUIActivityDelegate.h"
#include "core/ui/DetailInput.h"
#include "core/ui/PlayerDelegate.h"
#include "core/ui/ShareManagerDelegate.h"
#include "download/AddDownloadDelegate.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UICollectionView.h"
#include "sniff/M3u8ParserDelegate.h"

class Communication;
class CornersLayer;
class DetailAdPlacements;
class DetailInfoView;
class DetailNativeAdRow;
class DetailWebAdBar;
class FixedWidthSegmentedControl;
class M3u8Parser;
class ProgressHUD;
class ShareManager;
class UIButton;
class UILabel;
class UIScrollView;
class UISegmentedControl;

// The title detail screen: opened for one title id, it loads the title from the detail script,
// shows its facts, sources and episodes, plays or caches an episode, marks the title as a
// favourite, asks for a store rating when the backend forces it, shares the title, and shows the
// ads of its placements (DetailAdPlacements) once the title has loaded.
class DetailViewController : public BaseViewController,
                             public DetailInput,
                             public RequestDelegate,
                             public UICollectionViewDataSource,
                             public UICollectionViewDelegateFlowLayout,
                             public AddDownloadDelegate,
                             public M3u8ParserDelegate,
                             public UIAlertViewDelegate,
                             public CustomUIActivityDelegate,
                             public ShareManagerDelegate,
                             public PlayerDelegate {
 public:
  static constexpr const char* kDetailScript = "detail.php";
  static constexpr const char* kFavoriteScript = "add_fav_kelpowin.php";
  static constexpr const char* kCellIdentifier = "DetailCellIdentifier";
  static constexpr const char* kRatedKey = "videoHasRatingApp";
  static constexpr const char* kLocalTabHint = "已开始缓存，请在“本地”中查看";
  static constexpr size_t kLocalTab = 2;
  static constexpr CGFloat kUpdateHeight = 45;
  static constexpr CGFloat kRangeTabsHeight = 35;
  static constexpr CGFloat kMethodSegmentWidth = 130;
  static constexpr double kGridHeightDelay = 0.1;

  // What the player is handed for an episode.
  struct PlayerInputs {
    std::vector<std::shared_ptr<SiteInfo>> sites;
    std::shared_ptr<VideoInfo> videoInfo;
    std::shared_ptr<SiteInfo> siteInfo;
    std::shared_ptr<VideoPlay> videoPlay;
  };

  static std::shared_ptr<DetailViewController> create();
  DetailViewController();
  ~DetailViewController() override;

  // The title the screen shows; set before its view loads.
  const std::string& vid() const { return vid_; }
  void setVid(std::string vid) override { vid_ = std::move(vid); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) override;

  void loadData();
  void showMask(const std::string& text, bool back);
  void hideMask();
  // The full address of the detail script, which is also its request key.
  static std::string detailAddress();
  static std::string favoriteAddress();

  // Filled once the title has loaded.
  void valuesForView();
  void toIntro();
  void seg_event_changeMethod();
  void btn_event_changeSite(UIControl& sender);
  void segmentedControlChangedValue();
  void cvHeight();
  // PlayerDelegate: the player closed, so watched marks may have changed; when it closed for
  // another source, that source is selected here too.
  void playCompleted(const std::shared_ptr<VideoInfo>& videoInfo, const std::shared_ptr<SiteInfo>& site,
                     const std::shared_ptr<VideoPlay>& vplay) override;
  void playOverChangeSite(const std::shared_ptr<SiteInfo>& site) override;
  // What "toPlay" hands the player for the episode.
  PlayerInputs playerInputs(const std::shared_ptr<VideoPlay>& episode) const;

  bool checkPlayOrDownload();
  void checkPlayMethod(const std::shared_ptr<VideoPlay>& episode);
  void downloadVideo(const std::shared_ptr<VideoPlay>& episode);

  void btn_event_favorite();
  void changeBtnImage();

  void btn_event_showshare();

  void closeWebAd();
  void toAdWeb();

  const std::shared_ptr<VideoInfo>& videoInfo() const { return videoInfo_; }
  const std::vector<std::shared_ptr<SiteInfo>>& sites() const { return sites_; }
  const std::shared_ptr<SiteInfo>& currentSite() const { return currentSite_; }
  int64_t currentPageIndex() const { return currentPageIndex_; }
  const Value& commentInfo() const { return commentInfo_; }
  const Value& detailWebAdData() const { return detailWebAdData_; }
  const std::shared_ptr<ProgressHUD>& hud_mask() const { return hudMask_; }
  bool isCollected() const { return isCollected_; }
  const std::shared_ptr<M3u8Parser>& parser() const { return parser_; }
  const std::shared_ptr<ShareManager>& shareManager() const { return shareManager_; }

  const std::shared_ptr<UIScrollView>& pager() const { return pager_; }
  const std::shared_ptr<DetailInfoView>& view_info() const { return viewInfo_; }
  const std::shared_ptr<UIView>& view_update() const { return viewUpdate_; }
  const std::shared_ptr<UIView>& view_update_sub() const { return viewUpdateSub_; }
  const std::shared_ptr<UILabel>& lb_update() const { return lbUpdate_; }
  const std::shared_ptr<UIButton>& btn_favorite() const { return btnFavorite_; }
  const std::shared_ptr<UIButton>& btn_favorite2() const { return btnFavorite2_; }
  const std::shared_ptr<UIView>& view_site_sources() const { return viewSiteSources_; }
  const std::shared_ptr<UIScrollView>& scroll_sources() const { return scrollSources_; }
  const std::shared_ptr<UIView>& view_site_bg() const { return viewSiteBg_; }
  const std::shared_ptr<UIView>& view_method() const { return viewMethod_; }
  const std::shared_ptr<UISegmentedControl>& seg_method() const { return segMethod_; }
  const std::shared_ptr<CornersLayer>& cornersLayer() const { return cornersLayer_; }
  const std::shared_ptr<FixedWidthSegmentedControl>& segmentedControl() const { return segmentedControl_; }
  const std::shared_ptr<DetailNativeAdRow>& view_adview() const { return viewAdview_; }
  // Null once the screen has been popped.
  const std::shared_ptr<DetailAdPlacements>& adPlacements() const { return adPlacements_; }
  const std::shared_ptr<UICollectionView>& cv_submovies() const { return cvSubmovies_; }
  const std::shared_ptr<DetailWebAdBar>& webAdBar() const { return webAdBar_; }
  CGFloat updateHeight() const { return updateHeight_; }
  CGFloat segHeight() const { return segHeight_; }
  CGFloat tbHeight() const { return tbHeight_; }
  // Columns of the episode grid: one for a movie or a series, five otherwise.
  long columns() const;

  void apiRequestDidSucceed(const std::shared_ptr<ApiResponse>& response, Communication& communication) override;
  void apiRequestDidFailed(const std::shared_ptr<ApiResponse>& response, Communication& communication) override;

  long numberOfItemsInSection(UICollectionView& collectionView, long section) override;
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& collectionView,
                                                               const NSIndexPath& indexPath) override;
  std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView& collectionView, const NSIndexPath& indexPath) override;
  std::optional<UIEdgeInsets> insetForSectionAtIndex(UICollectionView& collectionView, long section) override;
  std::optional<CGFloat> minimumInteritemSpacingForSectionAtIndex(UICollectionView& collectionView,
                                                                  long section) override;
  std::optional<CGFloat> minimumLineSpacingForSectionAtIndex(UICollectionView& collectionView, long section) override;
  void didSelectItemAtIndexPath(UICollectionView& collectionView, const NSIndexPath& indexPath) override;

  void addDownloadFinished(const std::shared_ptr<VideoDownloader>& downloader,
                           const std::optional<NSError>& errorInfo) override;
  void m3u8ParseDidCompleted(M3u8Parser& parser, const std::optional<std::string>& errorInfo) override;
  void alertViewClickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) override;
  void buttonDidClick(const NSIndexPath& indexPath) override;
  void shareDidSuccess() override;
  void shareDidError() override;

 private:
  void setupBarButtons();
  void viewsetup();
  void buildUpdate();
  void buildSources();
  void buildMethod();
  void buildRangeTabs();
  void buildGrid();
  void layoutContent();
  void fillSources();
  void moveCaret();
  void checkRatingPrompt();
  void showUpdate();
  void selectSite(size_t index);
  void reloadGrid();
  // The id favourites are kept under: the loaded title's, else the one the screen was opened for.
  const std::string& favoriteId() const;
  void refreshFavoriteState();
  void cacheEpisode(const std::shared_ptr<VideoPlay>& episode, const std::optional<std::string>& streamUrl, bool isMp4);
  void startSniffing(const std::shared_ptr<VideoPlay>& episode);
  void buildWebAd();
  void showFailure();
  void tearDown();
  const std::vector<std::shared_ptr<VideoPlay>>* currentEpisodes() const;

  std::string vid_;
  std::shared_ptr<Communication> comm_;
  std::shared_ptr<VideoInfo> videoInfo_;
  std::vector<std::shared_ptr<SiteInfo>> sites_;
  std::shared_ptr<SiteInfo> currentSite_;
  int64_t currentPageIndex_ = 0;
  Value commentInfo_;
  Value detailWebAdData_;
  std::shared_ptr<ProgressHUD> hudMask_;
  bool isBackDisappear_ = false;
  bool isCollected_ = false;
  std::shared_ptr<M3u8Parser> parser_;
  std::shared_ptr<VideoPlay> parserVideoPlay_;
  // Owned: the application delegate keeps only the newest screen's, and this screen shares
  // through its own while it lives.
  std::shared_ptr<ShareManager> shareManager_;
  // Video keys of the history as the grid's last reload read it: an episode is watched when its
  // key is among them.
  std::vector<std::string> watchedKeys_;

  std::shared_ptr<UIScrollView> pager_;
  std::shared_ptr<DetailInfoView> viewInfo_;
  std::shared_ptr<UIView> viewUpdate_;
  std::shared_ptr<UIView> viewUpdateSub_;
  std::shared_ptr<UILabel> lbUpdate_;
  std::shared_ptr<UIButton> btnFavorite_;
  std::shared_ptr<UIButton> btnFavorite2_;
  std::shared_ptr<UIView> viewSiteSources_;
  std::shared_ptr<UILabel> lbSiteTip_;
  std::shared_ptr<UIScrollView> scrollSources_;
  std::shared_ptr<UIView> viewSiteBg_;
  std::shared_ptr<UIView> viewMethod_;
  std::shared_ptr<UISegmentedControl> segMethod_;
  std::shared_ptr<CornersLayer> cornersLayer_;
  std::shared_ptr<FixedWidthSegmentedControl> segmentedControl_;
  std::shared_ptr<DetailNativeAdRow> viewAdview_;
  std::shared_ptr<DetailAdPlacements> adPlacements_;
  std::shared_ptr<UICollectionView> cvSubmovies_;
  std::shared_ptr<DetailWebAdBar> webAdBar_;
  CGFloat updateHeight_ = 0;
  CGFloat segHeight_ = 0;
  CGFloat tbHeight_ = 40;
};

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browse/TitleDetailObserver.h"
#include "browse/TitleDetailState.h"
#include "core/ui/BaseViewController.h"
#include "core/ui/CustomUIActivityDelegate.h"
#include "core/ui/DetailInput.h"
#include "core/ui/PlayerDelegate.h"
#include "core/ui/ShareManagerDelegate.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIAlertView.h"

class DetailAdPlacements;
class DetailEpisodeGrid;
class DetailInfoView;
class DetailMethodBar;
class DetailNativeAdRow;
class DetailSourceBar;
class DetailUpdateBanner;
class DetailWebAdBar;
class FixedWidthSegmentedControl;
class ProgressHUD;
class ShareManager;
class UIButton;
class UIControl;
class UIScrollView;
class UIView;

// The title detail screen: opened for one title id, it shows what its TitleDetailState loads and
// decides (the title's facts, its sources and episodes), plays or caches an episode, marks the
// title as a favourite, asks for a store rating when the backend forces it, shares the title, and
// shows the ads of its placements (DetailAdPlacements) once the title has loaded. Its rows are
// views of their own (DetailInfoView, DetailUpdateBanner, DetailSourceBar, DetailMethodBar,
// the range tabs, DetailNativeAdRow, DetailEpisodeGrid), stacked in the pager by `layoutContent`.
class DetailViewController : public BaseViewController,
                             public DetailInput,
                             public TitleDetailObserver,
                             public UIAlertViewDelegate,
                             public CustomUIActivityDelegate,
                             public ShareManagerDelegate,
                             public PlayerDelegate {
 public:
  static constexpr const char* kLocalTabHint = "已开始缓存，请在“本地”中查看";
  static constexpr size_t kLocalTab = 2;
  static constexpr double kGridHeightDelay = 0.1;

  static std::shared_ptr<DetailViewController> create();
  DetailViewController();
  ~DetailViewController() override;

  // The title the screen shows; set before its view loads.
  const std::string& vid() const { return state_->vid(); }
  void setVid(std::string vid) override { state_->setVid(std::move(vid)); }
  const std::shared_ptr<TitleDetailState>& state() const { return state_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void prepareSegue(UIStoryboardSegue& segue, const SegueSender& sender) override;

  void loadData();
  void showMask(const std::string& text, bool back);
  void hideMask();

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

  bool checkPlayOrDownload();
  void checkPlayMethod(const std::shared_ptr<VideoPlay>& episode);
  void downloadVideo(const std::shared_ptr<VideoPlay>& episode);

  void btn_event_favorite();
  void changeBtnImage();

  void btn_event_showshare();

  void closeWebAd();
  void toAdWeb();

  const Value& detailWebAdData() const { return detailWebAdData_; }
  const std::shared_ptr<ProgressHUD>& hud_mask() const { return hudMask_; }
  const std::shared_ptr<ShareManager>& shareManager() const { return shareManager_; }
  const std::shared_ptr<UIScrollView>& pager() const { return pager_; }
  // Null once the screen has been popped.
  const std::shared_ptr<DetailAdPlacements>& adPlacements() const { return adPlacements_; }

  void replyDidChange() override;
  void sourceDidChange() override;
  void rangeDidChange() override;
  void favoriteDidChange() override;
  void favoriteDidFail(const std::string& text) override;
  void cacheDidStart() override;
  void cacheDidFinish(const std::optional<std::string>& error) override;

  void alertViewClickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) override;
  void buttonDidClick(const NSIndexPath& indexPath) override;
  void shareDidSuccess() override;
  void shareDidError() override;

 private:
  void setupBarButtons();
  void viewsetup();
  std::vector<std::shared_ptr<UIView>> contentRows() const;
  void layoutContent();
  void checkRatingPrompt();
  void episodeTapped(const std::shared_ptr<VideoPlay>& episode);
  void reloadGrid();
  void buildWebAd();
  void showFailure();
  void tearDown();

  std::shared_ptr<TitleDetailState> state_;
  Value detailWebAdData_;
  std::shared_ptr<ProgressHUD> hudMask_;
  bool isBackDisappear_ = false;
  // Owned: the application delegate keeps only the newest screen's, and this screen shares
  // through its own while it lives.
  std::shared_ptr<ShareManager> shareManager_;

  std::shared_ptr<UIScrollView> pager_;
  std::shared_ptr<DetailInfoView> viewInfo_;
  std::shared_ptr<DetailUpdateBanner> viewUpdate_;
  std::shared_ptr<UIButton> btnFavorite_;
  std::shared_ptr<DetailSourceBar> viewSiteSources_;
  std::shared_ptr<DetailMethodBar> viewMethod_;
  std::shared_ptr<FixedWidthSegmentedControl> segmentedControl_;
  std::shared_ptr<DetailNativeAdRow> viewAdview_;
  std::shared_ptr<DetailAdPlacements> adPlacements_;
  std::shared_ptr<DetailEpisodeGrid> grid_;
  std::shared_ptr<DetailWebAdBar> webAdBar_;
  CGFloat segHeight_ = 0;
  CGFloat tbHeight_ = 40;
};

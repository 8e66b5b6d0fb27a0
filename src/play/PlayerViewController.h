#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/context/AppContext.h"
#include "core/model/SiteInfo.h"
#include "core/model/VideoInfo.h"
#include "core/model/VideoPlay.h"
#include "core/net/RequestDelegate.h"
#include "core/ui/BaseViewController.h"
#include "core/ui/PlayerInput.h"
#include "platform/foundation/Value.h"
#include "platform/media/AVQueuePlayer.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/UIAlertView.h"
#include "play/PlayerSwipe.h"
#include "sniff/M3u8ParserDelegate.h"

class AVPlayerItem;
class AVPlayerLayer;
class Communication;
class EpisodePanel;
class LoadingTipLine;
class SeekOverlay;
class ServerTipBar;
class LoopbackFileServer;
class M3u8Parser;
class NSLayoutConstraint;
class NSNotification;
class NSTimer;
class PlayerAds;
class PlayerDelegate;
class ProgressHUD;
class UIButton;
class UIImageView;
class UILabel;
class UISlider;
class UIView;
class VolumePanel;

// The full-screen landscape player. Its opener sets the title, source and episode (and the other
// sources, the local flags and itself as delegate) before presenting it through "toPlay"; the
// player finds the stream address, plays it on the media engine, goes on through a series'
// episodes, keeps the watch history and reports plays, and dismisses itself when done.
//
// Everything runs on the main thread. Delayed calls aimed at the player (the first play, item
// replacements, hiding the bars) are cancelled together on every move and on the close; timers
// and notifications hold the player weakly. Touches reach it through touchesBegan/Moved/Ended;
// while an interstitial of its placements (PlayerAds) is up, moves and ends are ignored.
class PlayerViewController : public BaseViewController,
                             public AppContext::Player,
                             public PlayerInput,
                             public M3u8ParserDelegate,
                             public RequestDelegate,
                             public UIAlertViewDelegate {
 public:
  static constexpr const char* kPageName = "Player";
  static constexpr double kBarsHideDelay = 5.0;
  static constexpr double kBarsAnimation = 0.25;
  static constexpr double kSyncInterval = 10.0;
  static constexpr CGFloat kNavHeight = 64;
  static constexpr CGFloat kBottomHeight = 82;
  static constexpr const char* kFirstOpenKey = "isFirstOpenMoviePlayerViewController";
  static constexpr const char* kSniffingText = "正在获取视频地址...";

  static std::shared_ptr<PlayerViewController> create();
  PlayerViewController();
  ~PlayerViewController() override;

  // Inputs, set before the view loads.
  std::shared_ptr<VideoInfo> videoInfo;
  std::shared_ptr<SiteInfo> siteInfo;
  std::shared_ptr<VideoPlay> videoPlay;
  std::vector<std::shared_ptr<SiteInfo>> sites;
  bool isLocal = false;
  bool localCompleted = false;
  std::weak_ptr<PlayerDelegate> delegate;

  // PlayerInput
  void setVideoInfo(std::shared_ptr<VideoInfo> info) override { videoInfo = std::move(info); }
  void setSiteInfo(std::shared_ptr<SiteInfo> info) override { siteInfo = std::move(info); }
  void setVideoPlay(std::shared_ptr<VideoPlay> play) override { videoPlay = std::move(play); }
  void setIsLocal(bool local) override { isLocal = local; }
  void setLocalCompleted(bool completed) override { localCompleted = completed; }
  void setSites(std::vector<std::shared_ptr<SiteInfo>> all) override { sites = std::move(all); }
  void setDelegate(std::weak_ptr<PlayerDelegate> opener) override { delegate = std::move(opener); }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  bool shouldAutorotate() const override { return false; }
  UIInterfaceOrientationMask supportedInterfaceOrientations() const override;
  UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const override;

  // AppContext::Player
  void event_touch_close() override;
  void playerDidBecomeActive() override;

  // M3u8ParserDelegate: the page sniff of an episode.
  void m3u8ParseWillStartParse(M3u8Parser& parser) override;
  void m3u8ParseDidCompleted(M3u8Parser& parser, const std::optional<std::string>& errorInfo) override;

  // RequestDelegate
  void apiRequestDidSucceed(const std::shared_ptr<ApiResponse>& response, Communication& communication) override;

  // UIAlertViewDelegate: the definition alert.
  void alertViewClickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) override;

  // Touches on the screen, in the view's coordinates: a tap shows or hides the bars, a swipe moves
  // the volume or the position.
  bool takesTouches() const override { return true; }
  void touchesBegan(CGPoint point) override;
  void touchesMoved(CGPoint point) override;
  void touchesEnded(CGPoint point) override;

  // For tests and the dump: what the screen holds.
  const std::string& currentPlayUrl() const { return currentPlayUrl_; }
  const std::shared_ptr<AVQueuePlayer>& player() const { return player_; }
  const std::shared_ptr<AVPlayerLayer>& playerLayer() const { return playerLayer_; }
  double movieLength() const { return movieLength_; }
  bool isPlaying() const { return isPlaying_; }
  bool isError() const { return isError_; }
  const std::vector<std::shared_ptr<VideoPlay>>& subMovies() const { return subMovies_; }
  size_t currentVideoIndex() const { return currentVideoIndex_; }
  int gestureType() const { return static_cast<int>(swipe_.kind()); }
  const std::shared_ptr<UIView>& view_nav() const { return view_nav_; }
  const std::shared_ptr<UIView>& view_bottom() const { return view_bottom_; }
  const std::shared_ptr<UIView>& view_volume() const;
  const std::shared_ptr<LoadingTipLine>& tipLine() const { return tipLine_; }
  const std::shared_ptr<UIView>& view_progress() const;
  const std::shared_ptr<ServerTipBar>& serverTipBar() const { return serverTipBar_; }
  // Null unless the title is a series.
  const std::shared_ptr<EpisodePanel>& episodePanel() const { return episodePanel_; }
  const std::shared_ptr<UIView>& view_player_tip() const { return view_player_tip_; }
  const std::shared_ptr<UIButton>& btn_close() const { return btn_close_; }
  const std::shared_ptr<UIButton>& btn_definition() const { return btn_definition_; }
  const std::shared_ptr<UIButton>& btn_play() const { return btn_play_; }
  const std::shared_ptr<UIButton>& btn_backward() const { return btn_backward_; }
  const std::shared_ptr<UIButton>& btn_forward() const { return btn_forward_; }
  const std::shared_ptr<UILabel>& lb_title() const { return lb_title_; }
  const std::shared_ptr<UILabel>& lb_current() const { return lb_current_; }
  const std::shared_ptr<UILabel>& lb_remaining() const { return lb_remaining_; }
  const std::shared_ptr<UILabel>& lb_progress_top() const;
  const std::shared_ptr<UILabel>& lb_progress_bottom() const;
  const std::shared_ptr<UIImageView>& img_volume() const;
  const std::shared_ptr<UISlider>& sl_progress() const { return sl_progress_; }
  const std::shared_ptr<UISlider>& sl_volume() const;
  const std::shared_ptr<NSLayoutConstraint>& topViewCon() const { return topViewCon_; }
  const std::shared_ptr<NSLayoutConstraint>& bottomViewCon() const { return bottomViewCon_; }
  const std::shared_ptr<ProgressHUD>& loadingView() const { return loadingView_; }
  const std::shared_ptr<LoopbackFileServer>& httpServer() const { return httpServer_; }
  // Null before the first sniff and after the close.
  const std::shared_ptr<M3u8Parser>& parser() const { return parser_; }
  // Null before the view loads.
  const std::shared_ptr<PlayerAds>& ads() const { return ads_; }

 private:
  // Building the screen.
  void viewsetup();
  void buildTopBar();
  void buildBottomBar();
  void buildSubMovies();
  void showEpisodePanel(bool shown);
  void scrollToCurrentEpisode();
  void layoutBars();
  void viewValues();
  void layoutForVolumeSlider();
  void showLoadingView(const std::optional<std::string>& text, bool background);
  void hideLoadingView();

  // Opening and the stream address.
  void playVideo();
  void getPlayUrl();
  void startLocalHttpServer();
  void fetchPlayUrl();
  void stopSniffing();
  void createAvPlayer();
  void replacePlayerItem();
  void observeItem(const std::shared_ptr<AVPlayerItem>& item);
  void dropItem();
  void cancelDelayedCalls();
  template <class Member>
  void performAfter(const char* selector, double delay, Member member);

  // Readiness, resume and play while caching.
  void playerTime();
  void durationLoaded(const std::shared_ptr<AVPlayerItem>& item, bool loaded, double seconds);
  void itemStatusChanged(AVPlayerItem& item);
  void itemBecameReady();
  void resumeWhenKnown();
  void resumeOrSkip();
  void syncM3u8Time();
  void becomeActive();

  // Controls and seeking.
  void controlBarDisplay(bool show);
  void updateClock();
  void event_touch_vplay();
  void event_touch_vcontrol(UIControl& sender);
  void movieProgressAdd(double seconds);
  void scrubbingDidBegin();
  void scrubbing();
  void scrubbingDidEnd();
  void scrubberIsScrolling();
  void updateProfressTimeLable();
  void showPlayerTip();
  void hidePlayerTip();

  // Episodes, definitions, failures and closing.
  void episodeSelected(size_t index);
  void playOther();
  void playerItemDidReachEnd(const NSNotification& note);
  void playerItemFaildReachEnd(const NSNotification& note);
  void event_touch_changeDefinition();
  void loadingTip(bool hide, bool error);
  void event_touch_changeSite(size_t index);
  void loadFailed();

  // History, reports and the server notice.
  void addHistory();
  void reportAction(const std::string& action);
  void loadServerTip();

  bool isSeries() const { return canChooseOther_; }
  bool showInterstitial() const;

  std::string currentPlayUrl_;
  std::shared_ptr<AVQueuePlayer> player_;
  std::shared_ptr<AVPlayerItem> observedItem_;  // the item whose "status" the player observes
  std::shared_ptr<AVPlayerLayer> playerLayer_;
  std::optional<AVQueuePlayer::TimeObserver> timeObserver_;
  double movieLength_ = 0;
  double itemTime_ = 0;
  bool isPlaying_ = false;
  bool firstLoading_ = true;
  bool isError_ = false;
  bool canChooseOther_ = false;
  std::vector<std::shared_ptr<VideoPlay>> subMovies_;
  size_t currentVideoIndex_ = 0;
  std::shared_ptr<LoopbackFileServer> httpServer_;
  std::shared_ptr<M3u8Parser> parser_;
  std::shared_ptr<NSTimer> syncLocalTimer_;
  std::shared_ptr<Communication> comm_;
  bool changeSite_ = false;
  bool changeDefinition_ = false;
  float currentPlaytime_ = 0;
  bool showServerTip_ = false;
  bool showTip_ = false;
  PlayerSwipe swipe_;
  double progressBeginToMove_ = 0;
  // The first ready item's resume waits for its length too, whichever of the two comes last.
  bool resumePending_ = false;
  bool durationKnown_ = false;
  bool closed_ = false;
  std::shared_ptr<UIAlertView> definitionAlert_;
  std::shared_ptr<PlayerAds> ads_;

  std::shared_ptr<UIView> view_nav_;
  std::shared_ptr<UIButton> btn_close_;
  std::shared_ptr<UILabel> lb_title_;
  std::shared_ptr<UIButton> btn_definition_;
  std::shared_ptr<VolumePanel> volumePanel_;
  std::shared_ptr<LoadingTipLine> tipLine_;
  std::shared_ptr<UIView> view_bottom_;
  std::shared_ptr<UIButton> btn_backward_;
  std::shared_ptr<UIButton> btn_play_;
  std::shared_ptr<UIButton> btn_forward_;
  std::shared_ptr<UILabel> lb_current_;
  std::shared_ptr<UISlider> sl_progress_;
  std::shared_ptr<UILabel> lb_remaining_;
  std::shared_ptr<SeekOverlay> seekOverlay_;
  std::shared_ptr<ServerTipBar> serverTipBar_;
  std::shared_ptr<EpisodePanel> episodePanel_;
  std::shared_ptr<UIView> view_player_tip_;
  std::shared_ptr<NSLayoutConstraint> topViewCon_;
  std::shared_ptr<NSLayoutConstraint> bottomViewCon_;
  std::shared_ptr<ProgressHUD> loadingView_;
};

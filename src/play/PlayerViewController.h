#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/context/AppContext.h"
#include "core/model/SiteInfo.h"
#include "core/model/VideoInfo.h"
#include "core/model/VideoPlay.h"
#include "core/ui/BaseViewController.h"
#include "core/ui/PlayerInput.h"
#include "core/ui/PlayerVisit.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/UIAlertView.h"
#include "play/PlaybackSessionObserver.h"
#include "play/PlayerBars.h"
#include "play/PlayerSwipe.h"

class AVPlayerLayer;
class EpisodePanel;
class LoadingTipLine;
class PlaybackSession;
class PlayerAds;
class PlayerDelegate;
class ProgressHUD;
class SeekOverlay;
class ServerTipBar;
class UIControl;
class UIView;
class VolumePanel;

// The full-screen landscape player. Its opener sets the title, source and episode (and the other
// sources, the local flags and itself as delegate) before presenting it through "toPlay"; when the
// view loads the screen hands them to its PlaybackSession, which finds the stream address, plays
// it, goes on through a series' episodes, keeps the watch history and reports plays. The screen
// observes the session and renders it, takes the touches and the controls, and dismisses itself
// when the visit ends.
//
// Everything runs on the main thread. The screen's own delayed calls (hiding the bars, scrolling
// the episode panel) are cancelled together on every move and on the close; notifications hold it
// weakly. Touches reach it through touchesBegan/Moved/Ended; while an interstitial of its
// placements (PlayerAds) is up, moves and ends are ignored.
class PlayerViewController : public BaseViewController,
                             public AppContext::Player,
                             public PlayerInput,
                             public PlaybackSessionObserver,
                             public UIAlertViewDelegate {
 public:
  static constexpr const char* kPageName = "Player";
  static constexpr double kBarsHideDelay = 5.0;
  static constexpr double kBarsAnimation = 0.25;
  static constexpr CGFloat kNavHeight = PlayerBars::kNavHeight;
  static constexpr CGFloat kBottomHeight = PlayerBars::kBottomHeight;
  static constexpr const char* kFirstOpenKey = "isFirstOpenMoviePlayerViewController";
  static constexpr const char* kSniffingText = "正在获取视频地址...";

  static std::shared_ptr<PlayerViewController> create();
  PlayerViewController();
  ~PlayerViewController() override;

  // Inputs, set before the view loads; the session holds the visit from then on.
  PlayerVisit visit;
  std::weak_ptr<PlayerDelegate> delegate;

  // PlayerInput
  void setVideoInfo(std::shared_ptr<VideoInfo> info) override { visit.videoInfo = std::move(info); }
  void setSiteInfo(std::shared_ptr<SiteInfo> info) override { visit.siteInfo = std::move(info); }
  void setVideoPlay(std::shared_ptr<VideoPlay> play) override { visit.videoPlay = std::move(play); }
  void setIsLocal(bool local) override { visit.isLocal = local; }
  void setLocalCompleted(bool completed) override { visit.localCompleted = completed; }
  void setSites(std::vector<std::shared_ptr<SiteInfo>> all) override { visit.sites = std::move(all); }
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

  // UIAlertViewDelegate: the definition alert.
  void alertViewClickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) override;

  // Touches on the screen, in the view's coordinates: a tap shows or hides the bars, a swipe moves
  // the volume or the position.
  bool takesTouches() const override { return true; }
  void touchesBegan(CGPoint point) override;
  void touchesMoved(CGPoint point) override;
  void touchesEnded(CGPoint point) override;

  // PlaybackSessionObserver
  void playbackPhaseChanged() override;
  void playbackPlayerCreated() override;
  void playbackLengthKnown() override;
  void playbackPositionChanged() override;
  void playbackItemReady(bool first) override;
  void playbackWaitOver() override;
  void playbackSniffing() override;
  void playbackSeekStarted() override;
  void playbackFailed(bool itemFailed) override;
  void playbackEpisodeMoving() override;
  void playbackDefinitionChanged() override;
  void playbackSwitchingDefinition(const std::string& name) override;
  void playbackNoticeArrived(const Value& notice) override;
  void playbackReachedLastEnd() override;
  bool playbackAdIsUp() const override;

  // Null before the view loads.
  const std::shared_ptr<PlaybackSession>& session() const { return session_; }
  const std::shared_ptr<PlayerAds>& ads() const { return ads_; }
  // Whether the top bar is on the screen (an ad's status bar follows it).
  bool barsShown() const;

 private:
  // Building the screen.
  void viewsetup();
  void showEpisodePanel(bool shown);
  void scrollToCurrentEpisode();
  void layoutBars();
  // Everything on the view follows its new size.
  void viewResized();
  void layoutPlayerTip();
  void viewValues();
  void showLoadingView(const std::optional<std::string>& text, bool background);
  void hideLoadingView();
  void cancelDelayedCalls();

  // Controls and seeking.
  void controlBarDisplay(bool show);
  // Hides the bars kBarsHideDelay from now, as the delayed call named "controlBarDisplay".
  void hideBarsLater();
  void event_touch_vplay();
  void event_touch_vcontrol(UIControl& sender);
  void scrubbingDidBegin();
  void scrubbing();
  void scrubbingDidEnd();
  void updateProgressTimeLabel();
  void showPlayerTip();
  void hidePlayerTip();

  // Episodes, definitions, sources.
  void episodeSelected(size_t index);
  void event_touch_changeDefinition();
  void event_touch_changeSite(size_t index);
  void becomeActive();

  bool showInterstitial() const;
  bool closed() const;

  std::shared_ptr<PlaybackSession> session_;
  std::shared_ptr<PlayerAds> ads_;
  std::shared_ptr<AVPlayerLayer> playerLayer_;
  PlayerSwipe swipe_;
  double progressBeginToMove_ = 0;
  std::shared_ptr<UIAlertView> definitionAlert_;

  std::unique_ptr<PlayerBars> bars_;
  std::shared_ptr<VolumePanel> volumePanel_;
  std::shared_ptr<LoadingTipLine> tipLine_;
  std::unique_ptr<SeekOverlay> seekOverlay_;
  std::shared_ptr<ServerTipBar> serverTipBar_;
  // Null unless the title is a series.
  std::shared_ptr<EpisodePanel> episodePanel_;
  std::shared_ptr<UIView> playerTip_;
  std::shared_ptr<ProgressHUD> loadingView_;
};

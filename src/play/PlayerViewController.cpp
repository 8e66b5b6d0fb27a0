/*
 * Runs the player screen: builds the controls over the video layer, passes taps, swipes and slider
 * drags to the PlaybackSession, and draws what the session reports through the observer callbacks.
 * viewDidLoad creates the session and ads and wires everything before opening them, so the
 * callbacks can rely on the bars, panels and tip line being there. swipe_ is shared with the
 * slider, and its Position kind keeps position ticks off a slider under the finger.
 * event_touch_close removes the observers, closes the session and ads, then dismisses and reports
 * to the delegate.
 */
#include "play/PlayerViewController.h"

#include <cmath>

#include "core/ui/PlayerDelegate.h"
#include "core/ui/UIView_AutoLayoutView.h"
#include "core/util/CommonFunction.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/media/AVAudioSession.h"
#include "platform/media/AVPlayerLayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "play/EpisodePanel.h"
#include "play/LoadingTipLine.h"
#include "play/PlaybackSession.h"
#include "play/PlayerAds.h"
#include "play/PlayerSurfaceView.h"
#include "play/SeekOverlay.h"
#include "play/ServerTipBar.h"
#include "play/VolumePanel.h"

namespace {

// Seconds that the backward and forward buttons move the position.
constexpr double kButtonStep = 5.0;
// Seconds after viewsetup before the episode panel scrolls to the current episode.
constexpr double kScrollDelay = 0.3;

// The edges are half-open: rect (0,300,480,82) holds y from 300 up to just under 382, but not 382
// itself.
bool contains(const CGRect& rect, CGPoint point) {
  return point.x >= rect.origin.x && point.x < rect.origin.x + rect.size.width && point.y >= rect.origin.y &&
         point.y < rect.origin.y + rect.size.height;
}

}  // namespace

std::shared_ptr<PlayerViewController> PlayerViewController::create() { return std::make_shared<PlayerViewController>(); }

PlayerViewController::PlayerViewController() = default;

PlayerViewController::~PlayerViewController() = default;

UIInterfaceOrientationMask PlayerViewController::supportedInterfaceOrientations() const {
  return UIInterfaceOrientationMaskLandscapeRight;
}

UIInterfaceOrientation PlayerViewController::preferredInterfaceOrientationForPresentation() const {
  return UIInterfaceOrientation::LandscapeRight;
}

// Also true before viewDidLoad, when there is no session yet.
bool PlayerViewController::closed() const { return !session_ || session_->phase() == PlaybackSession::Phase::Closed; }

// Needs ads_, so it may only be called after viewDidLoad has created it.
bool PlayerViewController::showInterstitial() const { return ads_->showInterstitial(); }

bool PlayerViewController::barsShown() const { return bars_ && bars_->topShown(); }

// Drops every delayed call aimed at this screen, both the pending bar hide and the episode scroll.
void PlayerViewController::cancelDelayedCalls() { RunLoop::main().cancelPreviousPerformRequestsWithTarget(ObjectId(this)); }

// ---- Opening -------------------------------------------------------------------------------------

void PlayerViewController::loadView() {
  // The resize callback is bound weakly, so the view does not keep the controller alive; the view
  // starts with the main screen's bounds.
  setView(PlayerSurfaceView::create(UIScreen::mainScreen().bounds(),
                                    weakBind(sharedFrom(this), &PlayerViewController::viewResized)));
}

// Order matters. The session exists before viewsetup asks it about series and episodes. Its
// observer is set before open(). The loading HUD goes up while ads_ is still null, so its
// bringBoxToFront is skipped. The ads open before the session does.
void PlayerViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const auto self = sharedFrom(this);
  AppContext::current()->setInPlayer(true);
  AppContext::current()->setPlayer(self);
  UIApplication::sharedApplication().setStatusBarHidden(false);
  UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::LightContent);
  view()->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 1));
  session_ = PlaybackSession::create(visit);
  session_->setObserver(std::static_pointer_cast<PlaybackSessionObserver>(self));
  viewsetup();
  showLoadingView(std::nullopt, true);
  ads_ = std::make_shared<PlayerAds>(self);
  ads_->open();
  session_->open();
}

void PlayerViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  logPageView(kPageName, true);
}

// Subviews are added in stacking order, each later one above the earlier ones: tip bar, tip line,
// bars, seek overlay, volume panel, then the episode panel for a series.
void PlayerViewController::viewsetup() {
  const auto self = sharedFrom(this);
  serverTipBar_ = ServerTipBar::create();
  view()->addSubview(serverTipBar_->view());
  tipLine_ = LoadingTipLine::create(weakBind(self, &PlayerViewController::event_touch_changeSite));
  view()->addSubview(tipLine_->view());
  bars_ = PlayerBars::create(view());
  // Both step buttons share event_touch_vcontrol, which tells them apart by the sender.
  bars_->close()->addTarget(self, &PlayerViewController::event_touch_close, UIControlEventTouchUpInside);
  bars_->definition()->addTarget(self, &PlayerViewController::event_touch_changeDefinition, UIControlEventTouchUpInside);
  bars_->backward()->addTarget(self, &PlayerViewController::event_touch_vcontrol, UIControlEventTouchUpInside);
  bars_->play()->addTarget(self, &PlayerViewController::event_touch_vplay, UIControlEventTouchUpInside);
  bars_->forward()->addTarget(self, &PlayerViewController::event_touch_vcontrol, UIControlEventTouchUpInside);
  const auto& slider = bars_->slider();
  // A slider drag is a seek gesture too: touch down marks it, each value change updates the
  // overlay, and a release inside or outside the slider seeks.
  slider->addTarget(self, &PlayerViewController::scrubbingDidBegin, UIControlEventTouchDown);
  slider->addTarget(self, &PlayerViewController::scrubbingDidEnd, UIControlEventTouchUpInside | UIControlEventTouchUpOutside);
  slider->addTarget(self, &PlayerViewController::scrubbing, UIControlEventValueChanged);
  seekOverlay_ = SeekOverlay::create();
  view()->addSubview(seekOverlay_->view());
  volumePanel_ = VolumePanel::create();
  view()->addSubview(volumePanel_->view());
  if (session_->isSeries()) {
    episodePanel_ = EpisodePanel::create(session_->episodes(), weakBind(self, &PlayerViewController::episodeSelected));
    // Marks the episode the opener asked for; the panel stays hidden until playbackLengthKnown or
    // the bars' show animation reveals it.
    episodePanel_->setPlaying(visit.videoPlay ? visit.videoPlay->vid : std::nullopt);
    episodePanel_->view()->setHidden(true);
    view()->addSubview(episodePanel_->view());
  }
  layoutBars();

  auto& center = NSNotificationCenter::defaultCenter();
  // The handlers get the controller by reference; event_touch_close removes both observers by
  // name.
  center.addObserver(self, AVSystemController_SystemVolumeDidChangeNotification, nullptr,
                     [](PlayerViewController& player, const NSNotification&) { player.volumePanel_->systemVolumeChanged(); });
  center.addObserver(self, UIApplicationDidBecomeActiveNotification, nullptr,
                     [](PlayerViewController& player, const NSNotification&) { player.becomeActive(); });
  viewValues();
  volumePanel_->layoutContent();
  if (session_->isSeries()) {
    // This is a delayed call on this target, so cancelDelayedCalls drops it if the episode moves
    // or the screen closes first.
    RunLoop::main().performSelector<PlayerViewController>(
        self, "scrollToCurrentEpisode", nullptr, kScrollDelay,
        [](PlayerViewController& player, const Value&) { player.scrollToCurrentEpisode(); });
  }
}

void PlayerViewController::showEpisodePanel(bool shown) {
  if (episodePanel_) episodePanel_->view()->setHidden(!shown);
}

void PlayerViewController::scrollToCurrentEpisode() {
  if (episodePanel_) episodePanel_->scrollToEpisode(session_->episodeIndex());
}

// Every frame comes from the view's bounds. At 480x320 the tip line sits at (30,210) with size
// 420x70. With a main screen 320 tall, the episode panel is 106 wide at x 374 and 320-64-82=174
// high.
void PlayerViewController::layoutBars() {
  const CGRect bounds = view()->bounds();
  const CGFloat width = bounds.size.width;
  const CGFloat height = bounds.size.height;
  bars_->layout(bounds);
  tipLine_->layout({{30, height - 40 - 70}, {std::max<CGFloat>(0, width - 60), 70}});
  volumePanel_->view()->setFrame(VolumePanel::frameBelow(kNavHeight));
  seekOverlay_->layout(bounds.size);
  serverTipBar_->layout(width, kNavHeight);
  if (episodePanel_) {
    // The width uses the main screen's height, not the view's bounds.
    const CGFloat panelWidth = std::floor(UIScreen::mainScreen().bounds().size.height / 3);
    episodePanel_->layout({{width - panelWidth, kNavHeight},
                           {panelWidth, std::max<CGFloat>(0, height - kNavHeight - kBottomHeight)}});
  }
}

void PlayerViewController::viewResized() {
  // Built in viewDidLoad, so a resize before it has nothing to move.
  if (!bars_) return;
  layoutBars();
  // The HUD covers the view's bounds, while the video layer follows the main screen's bounds.
  if (loadingView_) loadingView_->setFrame(view()->bounds());
  if (playerLayer_) playerLayer_->setFrame(UIScreen::mainScreen().bounds());
  layoutPlayerTip();
}

void PlayerViewController::layoutPlayerTip() {
  if (!playerTip_) return;
  playerTip_->setFrame(view()->bounds());
  // The image added in showPlayerTip is stretched over the whole tip.
  for (const auto& image : playerTip_->subviews()) image->setFrame(playerTip_->bounds());
}

void PlayerViewController::viewValues() {
  const auto& info = session_->videoInfo();
  const auto& play = session_->videoPlay();
  // Nothing is shown until the session has both the title's info and the episode's play; a missing
  // title reads as empty.
  if (!info || !play) return;
  const auto name = info->title.value_or("");
  const auto episode = play->title.value_or("");
  bars_->showTitle(session_->isSeries() ? name + CommonFunction::episodeText(episode) : format("%@-%@", name, episode));
}

void PlayerViewController::showLoadingView(const std::optional<std::string>& text, bool background) {
  // Only one HUD at a time: a call while one is up keeps the first HUD and its text, which is why
  // playbackSniffing hides it first.
  if (loadingView_) return;
  loadingView_ = ProgressHUD::create(view());
  if (text) loadingView_->setLabelText(*text);
  loadingView_->setDimBackground(background);
  loadingView_->setRemoveFromSuperViewOnHide(true);
  view()->addSubview(loadingView_);
  // The HUD goes on top, then the top bar, the episode panel and the volume panel are raised over
  // it, so close and the panels stay usable while loading.
  view()->bringSubviewToFront(bars_->top());
  if (episodePanel_) view()->bringSubviewToFront(episodePanel_->view());
  view()->bringSubviewToFront(volumePanel_->view());
  // A native ad box stays above the controls: its close button and its area take the taps.
  if (ads_) ads_->bringBoxToFront();
  loadingView_->show(true);
}

// Resetting the pointer lets the next showLoadingView build a fresh HUD.
void PlayerViewController::hideLoadingView() {
  if (!loadingView_) return;
  loadingView_->hide(false);
  loadingView_.reset();
}

// ---- What the session tells ----------------------------------------------------------------------

// Whichever move it was (the button, an episode, a definition, the next episode), the button shows
// whether playback is wanted now.
void PlayerViewController::playbackPhaseChanged() {
  // Only Paused shows the button as stopped; every other phase counts as playing.
  bars_->showPlaying(session_->phase() != PlaybackSession::Phase::Paused);
}

void PlayerViewController::playbackPlayerCreated() {
  // The first-open tip is made before the layer, so the raising below can lift it over the video.
  showPlayerTip();
  playerLayer_ = AVPlayerLayer::playerLayerWithPlayer(session_->player());
  playerLayer_->setVideoGravity(AVLayerVideoGravityResizeAspect);
  playerLayer_->setFrame(UIScreen::mainScreen().bounds());
  // The new sublayer lies above the subviews' layers, so each overlay is raised again in order,
  // with the tip, the episode panel and the ad box last.
  view()->layer()->addSublayer(playerLayer_);
  for (const auto& front : {serverTipBar_->view(), tipLine_->view(), bars_->top(), bars_->bottom(), seekOverlay_->view(),
                            volumePanel_->view()}) {
    view()->bringSubviewToFront(front);
  }
  if (playerTip_) view()->bringSubviewToFront(playerTip_);
  if (episodePanel_) view()->bringSubviewToFront(episodePanel_->view());
  ads_->bringBoxToFront();
  // A HUD without dimming stays up until the item is ready or the wait is over.
  showLoadingView(std::nullopt, false);
}

// Once the length is known, the bottom bar and volume panel appear, the top bar is put on screen
// (constant 0), and layout runs at once so the frames match before any tap.
void PlayerViewController::playbackLengthKnown() {
  bars_->bottom()->setHidden(false);
  volumePanel_->view()->setHidden(false);
  bars_->topConstraint()->setConstant(0);
  bars_->top()->setHidden(false);
  layoutBars();
  tipLine_->hide();
  showEpisodePanel(true);
}

void PlayerViewController::playbackPositionChanged() {
  // While a drag or swipe is positioning, clock ticks would overwrite the slider value under the
  // finger.
  if (swipe_.kind() == PlayerSwipe::Kind::Position) return;
  bars_->showTime(session_->position(), session_->length());
}

void PlayerViewController::playbackItemReady(bool first) {
  hideLoadingView();
  tipLine_->hide();
  ads_->itemReady(first);
  // Only the first ready item starts the hide timer for the bars.
  if (first) hideBarsLater();
}

void PlayerViewController::playbackWaitOver() { hideLoadingView(); }

void PlayerViewController::playbackSniffing() {
  // The overlay up since the opening or the episode move has no text: this one says what it waits for.
  hideLoadingView();
  showLoadingView(std::string(kSniffingText), true);
}

// Every seek shows the position it goes to, whoever asked for it.
void PlayerViewController::playbackSeekStarted() {
  // Ends any swipe or drag so clock ticks resume, then puts the slider at the seek's position: 90
  // s of a 360 s length gives 0.25.
  swipe_.end();
  seekOverlay_->hide();
  bars_->slider()->setValue(static_cast<float>(session_->position() / session_->length()));
  showLoadingView(std::nullopt, false);
  // The overlay is hidden, but its label still takes the new position.
  updateProgressTimeLabel();
}

void PlayerViewController::playbackFailed(bool itemFailed) {
  // An item failure also stops the timers and hides the bottom bar, leaving the episode panel
  // open. Every failure offers the other sources, naming the current one when it is known.
  if (itemFailed) {
    cancelDelayedCalls();
    bars_->bottom()->setHidden(true);
    showEpisodePanel(true);
  }
  hideLoadingView();
  tipLine_->showFailure(session_->otherSites(), session_->siteInfo() ? session_->siteInfo()->site : std::nullopt);
}

void PlayerViewController::playbackEpisodeMoving() {
  // The title is refreshed from the session's new play first; the timers stop and the bottom bar
  // hides while the new episode loads.
  viewValues();
  serverTipBar_->stop();
  cancelDelayedCalls();
  bars_->bottom()->setHidden(true);
  if (episodePanel_) episodePanel_->setPlaying(session_->videoPlay()->vid);
  tipLine_->showLoading();
  showLoadingView(std::nullopt, false);
  ads_->episodeMoving();
}

void PlayerViewController::playbackDefinitionChanged() { bars_->showDefinition(session_->definitionName()); }

void PlayerViewController::playbackSwitchingDefinition(const std::string& name) {
  // Drops the timers and the bottom bar, and shows a dimmed HUD with the definition's name.
  cancelDelayedCalls();
  bars_->bottom()->setHidden(true);
  showLoadingView(format("正在为您切换到%@...", name), true);
}

void PlayerViewController::playbackNoticeArrived(const Value& notice) { serverTipBar_->show(notice); }

void PlayerViewController::playbackReachedLastEnd() {
  // Closes by the normal path, then shows the top bar and the status bar for the dismissal.
  event_touch_close();
  bars_->top()->setHidden(false);
  UIApplication::sharedApplication().setStatusBarHidden(false);
}

// The session asks through this whether an interstitial is up.
bool PlayerViewController::playbackAdIsUp() const { return showInterstitial(); }

// ---- Controls and seeking ------------------------------------------------------------------------

void PlayerViewController::controlBarDisplay(bool show) {
  // Hiding drops the volume and episode panels at once. Showing brings them back only after the
  // animation, and only while the screen is open. It then restarts the kBarsHideDelay count.
  if (!show) {
    volumePanel_->view()->setHidden(true);
    showEpisodePanel(false);
  }
  bars_->place(show);
  // layoutBars runs right after place(), so the frames that touchesEnded tests already match the
  // new position.
  layoutBars();
  UIApplication::sharedApplication().setStatusBarHidden(!show);
  RunLoop::main().animate(kBarsAnimation, weakBind(sharedFrom(this), [show](PlayerViewController& player, bool) {
    if (!show || player.closed()) return;
    player.volumePanel_->view()->setHidden(false);
    player.showEpisodePanel(true);
    // Cancels only the delayed call named controlBarDisplay, so a pending episode scroll stays.
    RunLoop::main().cancelPreviousPerformRequestsWithTarget(ObjectId(&player), "controlBarDisplay", false);
    player.hideBarsLater();
  }));
}

void PlayerViewController::hideBarsLater() {
  RunLoop::main().performSelector<PlayerViewController>(
      sharedFrom(this), "controlBarDisplay", false, kBarsHideDelay,
      [](PlayerViewController& player, const Value&) { player.controlBarDisplay(false); });
}

void PlayerViewController::event_touch_vplay() {
  // Returns with no value when there was nothing to toggle; otherwise the ads hear whether
  // playback now runs.
  const auto playing = session_->togglePlay();
  if (!playing) return;
  if (*playing) {
    ads_->playbackResumed();
  } else {
    ads_->playbackPaused();
  }
}

void PlayerViewController::event_touch_vcontrol(UIControl& sender) {
  const double step = &sender == bars_->backward().get() ? -kButtonStep : kButtonStep;
  // The step becomes a slider fraction: 5 s back on a 200 s length from 0.5 seeks to 0.5 - 0.025 =
  // 0.475.
  session_->seekToFraction(static_cast<float>(bars_->slider()->value() + step / session_->length()));
}

void PlayerViewController::scrubbingDidBegin() {
  // The Position kind stops playbackPositionChanged from moving the slider, and the start value
  // gives the overlay its difference.
  swipe_.setKind(PlayerSwipe::Kind::Position);
  progressBeginToMove_ = bars_->slider()->value();
  seekOverlay_->show();
}

void PlayerViewController::scrubbing() { updateProgressTimeLabel(); }

void PlayerViewController::scrubbingDidEnd() {
  swipe_.end();
  seekOverlay_->hide();
  // The release seeks to wherever the slider was left.
  session_->seekToFraction(bars_->slider()->value());
}

void PlayerViewController::updateProgressTimeLabel() {
  // The overlay gets the length, the current slider value and the value when the gesture began.
  seekOverlay_->showPosition(session_->length(), bars_->slider()->value(), progressBeginToMove_);
}

void PlayerViewController::showPlayerTip() {
  const auto defaults = NSUserDefaults::standardUserDefaults();
  // The tip shows once: the flag is stored and synchronized in the standard user defaults right
  // after the tip is added.
  if (defaults->boolForKey(kFirstOpenKey)) return;
  playerTip_ = UIView::create();
  playerTip_->setBackgroundColor(UIColor::colorWithRed(5 / 255.0, 5 / 255.0, 5 / 255.0, 0.8));
  playerTip_->addSubview(UIImageView::createWithImage(UIImage::imageNamed("video_player_tips")));
  layoutPlayerTip();
  // Where taps go through the view tree (the device console) the screen's touches never reach the
  // player: a tap on the tip takes it away there.
  playerTip_->addGestureRecognizer(UITapGestureRecognizer::create(sharedFrom(this), &PlayerViewController::hidePlayerTip));
  view()->addSubview(playerTip_);
  defaults->setBool(true, kFirstOpenKey);
  defaults->synchronize();
}

void PlayerViewController::hidePlayerTip() {
  if (playerTip_) playerTip_->removeFromSuperview();
}

void PlayerViewController::touchesBegan(CGPoint) {
  // Each touch restarts the swipe and records the slider value the gesture starts from; any touch
  // removes the tip.
  swipe_.begin();
  progressBeginToMove_ = bars_->slider()->value();
  hidePlayerTip();
}

void PlayerViewController::touchesMoved(CGPoint point) {
  const auto& player = session_->player();
  // Swipes are ignored until playback has started with a current item, and while an interstitial
  // is up.
  if (!session_->hasStarted() || !player || !player->currentItem() || showInterstitial()) return;
  const auto step = swipe_.move(point);
  if (step.positionBegan) seekOverlay_->show();
  if (step.volumeChange != 0) volumePanel_->add(step.volumeChange);
  if (step.progressChange != 0) {
    // A position swipe moves the slider by fractions: 40 points to the right adds 0.002.
    bars_->slider()->setValue(static_cast<float>(bars_->slider()->value() + step.progressChange));
    updateProgressTimeLabel();
  }
}

void PlayerViewController::touchesEnded(CGPoint point) {
  if (showInterstitial()) return;
  // No kind means the finger never really moved, so this is a tap. A tap on the bottom bar or the
  // tip line belongs to those controls and leaves the bars as they are.
  if (swipe_.kind() == PlayerSwipe::Kind::None) {
    if (contains(bars_->bottom()->frame(), point) || contains(tipLine_->view()->frame(), point)) {
      seekOverlay_->hide();
      return;
    }
    controlBarDisplay(!bars_->shown());
    return;
  }
  // Only a position swipe seeks, to wherever the slider was pushed; a volume swipe just ends.
  const bool seeking = swipe_.end() == PlayerSwipe::Kind::Position;
  seekOverlay_->hide();
  if (seeking) session_->seekToFraction(bars_->slider()->value());
}

// ---- Episodes, definitions, sources and closing --------------------------------------------------

void PlayerViewController::episodeSelected(size_t index) { session_->moveToEpisode(index); }

void PlayerViewController::event_touch_changeDefinition() {
  // The alert lists the session's definition names, and the chosen button's title goes back to the
  // session as the name.
  definitionAlert_ = UIAlertView::create("选择清晰度", "", sharedFrom(this), "取消", session_->definitionNames());
  definitionAlert_->show();
}

void PlayerViewController::alertViewClickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) {
  if (buttonIndex == alertView.cancelButtonIndex()) return;
  session_->switchDefinition(alertView.buttonTitleAtIndex(buttonIndex));
}

void PlayerViewController::event_touch_changeSite(size_t index) {
  // The screen closes only when chooseSite returns true.
  if (session_->chooseSite(index)) event_touch_close();
}

void PlayerViewController::becomeActive() {
  // Coming back to the app pauses playback and tells the ads; playerDidBecomeActive is a separate
  // entry that only tells the ads.
  session_->pause();
  ads_->returnedToApp();
}

void PlayerViewController::playerDidBecomeActive() { ads_->appBecameActive(); }

void PlayerViewController::event_touch_close() {
  // A second close does nothing, because closed() is already true.
  if (closed()) return;
  auto& center = NSNotificationCenter::defaultCenter();
  for (const char* name : {AVSystemController_SystemVolumeDidChangeNotification, UIApplicationDidBecomeActiveNotification}) {
    center.removeObserver(ObjectId(this), name, nullptr);
  }
  session_->close();
  ads_->close();
  serverTipBar_->stop();
  cancelDelayedCalls();
  AppContext::current()->setInPlayer(false);
  AppContext::current()->setPlayer(nullptr);
  UIApplication::sharedApplication().setStatusBarHidden(false);
  // The opener hears of the close once the dismissal is over, from the player it presented.
  const auto self = sharedFrom(this);
  // self is held strongly, so session_ can still report after the dismissal. A delegate that is
  // already gone hears nothing, and a changed source is reported after playCompleted.
  dismissViewControllerAnimated(true, [self] {
    const auto listener = self->delegate.lock();
    if (!listener) return;
    const auto& session = *self->session_;
    listener->playCompleted(session.videoInfo(), session.siteInfo(), session.videoPlay());
    if (session.siteChanged()) listener->playOverChangeSite(session.siteInfo());
  });
}

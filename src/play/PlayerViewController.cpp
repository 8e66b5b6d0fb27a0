#include "play/PlayerViewController.h"

#include <algorithm>
#include <cmath>

#include "core/context/AppSettings.h"
#include "core/model/ApiResponse.h"
#include "core/net/Communication.h"
#include "core/net/StreamResolution.h"
#include "core/store/SqliteHandle.h"
#include "core/ui/PlayerDelegate.h"
#include "core/ui/UIView_AutoLayoutView.h"
#include "core/util/CommonFunction.h"
#include "download/CacheFolder.h"
#include "platform/dispatch/NSTimer.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/media/AVAudioSession.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/AVPlayerLayer.h"
#include "platform/media/HlsPlaylistReader.h"
#include "platform/net/LoopbackFileServer.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "play/EpisodePanel.h"
#include "play/LoadingTipLine.h"
#include "play/PlayAddress.h"
#include "play/PlayerAds.h"
#include "play/PlayerSeek.h"
#include "play/PlayerSurfaceView.h"
#include "play/PlayerTimeText.h"
#include "play/SeekOverlay.h"
#include "play/ServerTipBar.h"
#include "play/VolumePanel.h"
#include "play/WatchHistory.h"
#include "sniff/M3u8Parser.h"

namespace {

const UIColor kBarColor = UIColor::colorWithRed(25 / 255.0, 26 / 255.0, 27 / 255.0, 0.8);
constexpr double kPlayDelay = 0.5;
constexpr double kCreateDelay = 0.1;
constexpr double kReplaceDelay = 0.3;
constexpr double kButtonStep = 5.0;
constexpr const char* kReportKey = "report";
constexpr const char* kNoticeKey = "vnotice";

std::shared_ptr<UILabel> createTimeLabel() {
  auto label = UILabel::create();
  label->setFont(UIFont::systemFontOfSize(13));
  label->setTextColor(UIColor::whiteColor());
  label->setTextAlignment(NSTextAlignment::Center);
  label->setText("--:--:--");
  return label;
}

std::shared_ptr<UIButton> imageButton(const std::string& image) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setImage(UIImage::imageNamed(image), UIControlStateNormal);
  return button;
}

bool contains(const CGRect& rect, CGPoint point) {
  return point.x >= rect.origin.x && point.x < rect.origin.x + rect.size.width && point.y >= rect.origin.y &&
         point.y < rect.origin.y + rect.size.height;
}

}  // namespace

std::shared_ptr<PlayerViewController> PlayerViewController::create() { return std::make_shared<PlayerViewController>(); }

PlayerViewController::PlayerViewController() = default;

PlayerViewController::~PlayerViewController() {
  if (syncLocalTimer_) syncLocalTimer_->invalidate();
  stopSniffing();
}

const std::shared_ptr<UIView>& PlayerViewController::view_progress() const { return seekOverlay_->view(); }
const std::shared_ptr<UILabel>& PlayerViewController::lb_progress_top() const { return seekOverlay_->top(); }
const std::shared_ptr<UILabel>& PlayerViewController::lb_progress_bottom() const { return seekOverlay_->bottom(); }
const std::shared_ptr<UIView>& PlayerViewController::view_volume() const { return volumePanel_->view(); }
const std::shared_ptr<UISlider>& PlayerViewController::sl_volume() const { return volumePanel_->slider(); }
const std::shared_ptr<UIImageView>& PlayerViewController::img_volume() const { return volumePanel_->image(); }

UIInterfaceOrientationMask PlayerViewController::supportedInterfaceOrientations() const {
  return UIInterfaceOrientationMaskLandscapeRight;
}

UIInterfaceOrientation PlayerViewController::preferredInterfaceOrientationForPresentation() const {
  return UIInterfaceOrientation::LandscapeRight;
}

// ---- Opening -------------------------------------------------------------------------------------

void PlayerViewController::loadView() { setView(PlayerSurfaceView::create(UIScreen::mainScreen().bounds())); }

void PlayerViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const auto self = sharedFrom(this);
  AppContext::current()->setInPlayer(true);
  AppContext::current()->setPlayer(self);
  UIApplication::sharedApplication().setStatusBarHidden(false);
  UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::LightContent);
  view()->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 1));
  firstLoading_ = true;
  subMovies_.clear();
  viewsetup();
  showLoadingView(std::nullopt, true);
  ads_ = std::make_shared<PlayerAds>(self);
  ads_->open();
  comm_ = Communication::init(self);
  showServerTip_ = true;
}

void PlayerViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  logPageView(kPageName, true);
}

template <class Member>
void PlayerViewController::performAfter(const char* selector, double delay, Member member) {
  RunLoop::main().performSelector<PlayerViewController>(
      sharedFrom(this), selector, nullptr, delay,
      [member](PlayerViewController& player, const Value&) { (player.*member)(); });
}

void PlayerViewController::cancelDelayedCalls() { RunLoop::main().cancelPreviousPerformRequestsWithTarget(ObjectId(this)); }

void PlayerViewController::playVideo() {
  if (!videoPlay || !siteInfo || !videoInfo) return;
  const auto site = siteInfo->site.value_or("");
  const auto videoid = videoInfo->vid.value_or("");
  if (isLocal) {
    if (videoPlay->isMp4) {
      currentPlayUrl_ = PlayAddress::cachedMp4(site, videoid, videoPlay->number, localCompleted).value_or("");
    } else {
      startLocalHttpServer();
      currentPlayUrl_ = videoPlay->m3u8.value_or("");
    }
    performAfter("createAvPlayer", kCreateDelay, &PlayerViewController::createAvPlayer);
    return;
  }
  switch (videoPlay->playMethod) {
    case 0:
      getPlayUrl();
      createAvPlayer();
      break;
    case 4:
      // The sections' reply has no settled form to play: the episode fails at once.
      loadFailed();
      break;
    case 3:
      fetchPlayUrl();
      break;
    default:
      // The detail screen sends only methods 0, 3 and 4.
      break;
  }
}

void PlayerViewController::getPlayUrl() {
  const auto choice = PlayAddress::chooseDefinition(videoPlay->play_urls);
  if (!choice) {
    currentPlayUrl_ = videoPlay->m3u8.value_or("");
    return;
  }
  btn_definition_->setHidden(false);
  btn_definition_->setTitle(PlayAddress::definitionName(choice->key), UIControlStateNormal);
  currentPlayUrl_ = choice->url;
}

void PlayerViewController::startLocalHttpServer() {
  videoPlay->m3u8 =
      PlayAddress::cachedPlaylist(siteInfo->site.value_or(""), videoInfo->vid.value_or(""), videoPlay->number);
  videoPlay->playMethod = 0;
  httpServer_ = std::make_shared<LoopbackFileServer>();
  httpServer_->setType("_http._tcp.");
  httpServer_->setPort(AppSettings::current().loopbackPort());
  httpServer_->setDocumentRoot(CacheFolder::cacheRoot());
  std::optional<NSError> error;
  if (httpServer_->start(&error)) {
    NSLog("Start the http server");
  } else {
    NSLog(format("Error starting HTTP Server: %@", error ? error->localizedDescription() : std::string()));
  }
}

void PlayerViewController::fetchPlayUrl() {
  if (!parser_) {
    parser_ = M3u8Parser::create();
    parser_->setDelegate(sharedFrom(this));
  }
  parser_->setPageUrl(videoPlay->vodurl.value_or(""));
  parser_->setSpecialJS(siteInfo->excute_js);
  parser_->setSpecialUA(siteInfo->excute_ua);
  const auto htmlFirst = AppSettings::current().htmlFirstSites();
  parser_->setLoadHtml(siteInfo->site && std::ranges::find(htmlFirst, *siteInfo->site) != htmlFirst.end());
  parser_->startParse();
}

// The sniffer's poll timer keeps it alive, so it is stopped before it is let go.
void PlayerViewController::stopSniffing() {
  if (!parser_) return;
  parser_->stopParse();
  parser_->setDelegate(nullptr);
  parser_.reset();
}

void PlayerViewController::m3u8ParseWillStartParse(M3u8Parser&) {
  // The overlay up since the opening or the episode move has no text: this one says what it waits for.
  hideLoadingView();
  showLoadingView(std::string(kSniffingText), true);
}

void PlayerViewController::m3u8ParseDidCompleted(M3u8Parser& parser, const std::optional<std::string>& errorInfo) {
  hideLoadingView();
  if (errorInfo) {
    loadFailed();
    return;
  }
  const auto sniffed = parser.resultUrl().value_or("");
  currentPlayUrl_ = siteInfo->redirect ? StreamResolution::addressFor(sniffed, videoPlay->vid.value_or("")) : sniffed;
  // Whether a player exists decides between a new one and a new item: a failed first sniff made none.
  createAvPlayer();
}

void PlayerViewController::createAvPlayer() {
  // One player serves the whole visit: a later address replaces its item.
  if (player_) {
    replacePlayerItem();
    return;
  }
  showPlayerTip();
  AVAudioSession::sharedInstance().setCategory(AVAudioSessionCategoryPlayback);
  const bool isFile = isLocal && videoPlay->isMp4;
  const auto item = AVPlayerItem::playerItemWithURL(isFile ? MediaURL::fileURLWithPath(currentPlayUrl_)
                                                           : MediaURL::URLWithString(currentPlayUrl_));
  player_ = AVQueuePlayer::queuePlayerWithItems({item});
  playerTime();
  playerLayer_ = AVPlayerLayer::playerLayerWithPlayer(player_);
  playerLayer_->setVideoGravity(AVLayerVideoGravityResizeAspect);
  playerLayer_->setFrame(UIScreen::mainScreen().bounds());
  view()->layer()->addSublayer(playerLayer_);
  isPlaying_ = true;
  player_->play();
  observeItem(item);

  const auto self = sharedFrom(this);
  auto& center = NSNotificationCenter::defaultCenter();
  center.addObserver(self, AVPlayerItemDidPlayToEndTimeNotification, nullptr,
                     [](PlayerViewController& player, const NSNotification& note) { player.playerItemDidReachEnd(note); });
  center.addObserver(self, AVPlayerItemFailedToPlayToEndTimeNotification, nullptr,
                     [](PlayerViewController& player, const NSNotification& note) { player.playerItemFaildReachEnd(note); });
  std::weak_ptr<PlayerViewController> weakSelf = self;
  timeObserver_ = player_->addPeriodicTimeObserverForInterval(CMTime::make(3, 30), [weakSelf](CMTime) {
    if (const auto player = weakSelf.lock()) player->updateClock();
  });

  for (const auto& front : {serverTipBar_->view(), tipLine_->view(), view_nav_, view_bottom_, seekOverlay_->view(),
                            volumePanel_->view()}) {
    view()->bringSubviewToFront(front);
  }
  if (showTip_) view()->bringSubviewToFront(view_player_tip_);
  if (episodePanel_) view()->bringSubviewToFront(episodePanel_->view());
  ads_->bringBoxToFront();
  showLoadingView(std::nullopt, false);
}

void PlayerViewController::replacePlayerItem() {
  if (!player_) {
    createAvPlayer();
    return;
  }
  const auto item = AVPlayerItem::playerItemWithURL(MediaURL::URLWithString(currentPlayUrl_));
  player_->replaceCurrentItemWithPlayerItem(item);
  observeItem(item);
  playerTime();
  player_->play();
  isPlaying_ = true;
}

void PlayerViewController::observeItem(const std::shared_ptr<AVPlayerItem>& item) {
  observedItem_ = item;
  item->addStatusObserver(sharedFrom(this), [](PlayerViewController& player, AVPlayerItem& changed) {
    player.itemStatusChanged(changed);
  });
}

void PlayerViewController::dropItem() {
  if (observedItem_) {
    observedItem_->removeStatusObserver(ObjectId(this));
    observedItem_.reset();
  }
  if (player_) player_->replaceCurrentItemWithPlayerItem(nullptr);
}

// ---- Readiness, resume and play while caching ----------------------------------------------------

void PlayerViewController::playerTime() {
  const auto item = player_ ? player_->currentItem() : nullptr;
  if (!item) return;
  durationKnown_ = false;
  std::weak_ptr<PlayerViewController> weakSelf = sharedFrom(this);
  std::weak_ptr<AVPlayerItem> weakItem = item;
  // The engine completes on its own thread: the values are written on the main loop with the rest.
  // The handler reads the asset that calls it, and never takes hold of the item there: the last
  // hold of an item must not end on the engine's thread, which the item's end joins.
  AVAsset* asset = &item->asset();
  asset->loadValuesAsynchronouslyForKeys({"duration"}, [weakSelf, weakItem, asset] {
    const auto status = asset->statusOfValueForKey("duration");
    if (status != AVKeyValueStatus::Loaded && status != AVKeyValueStatus::Failed) return;
    const double seconds = asset->duration().seconds();
    RunLoop::main().post([weakSelf, weakItem, status, seconds] {
      const auto player = weakSelf.lock();
      const auto sameItem = weakItem.lock();
      if (player && sameItem) player->durationLoaded(sameItem, status == AVKeyValueStatus::Loaded, seconds);
    });
  });
}

void PlayerViewController::durationLoaded(const std::shared_ptr<AVPlayerItem>& item, bool loaded, double seconds) {
  if (closed_ || !player_ || player_->currentItem() != item) return;
  if (!loaded) {
    loadFailed();
    return;
  }
  itemTime_ = movieLength_ = seconds;
  durationKnown_ = true;
  view_bottom_->setHidden(false);
  volumePanel_->view()->setHidden(false);
  topViewCon_->setConstant(0);
  view_nav_->setHidden(false);
  layoutBars();
  loadingTip(true, false);
  showEpisodePanel(true);
  if (isLocal && !localCompleted && !videoPlay->isMp4 && !syncLocalTimer_) {
    syncLocalTimer_ = NSTimer::scheduledTimerWithTimeInterval(kSyncInterval, sharedFrom(this),
                                                              &PlayerViewController::syncM3u8Time, true);
    // A playlist still being cached has no length of its own: the cached part gives one at once.
    syncM3u8Time();
  }
  resumeWhenKnown();
}

void PlayerViewController::itemStatusChanged(AVPlayerItem& item) {
  switch (item.status()) {
    case AVPlayerItemStatus::Unknown:
      hideLoadingView();
      return;
    case AVPlayerItemStatus::Failed:
      cancelDelayedCalls();
      view_bottom_->setHidden(true);
      showEpisodePanel(true);
      isError_ = true;
      dropItem();
      hideLoadingView();
      loadingTip(false, true);
      return;
    case AVPlayerItemStatus::ReadyToPlay:
      itemBecameReady();
      return;
  }
}

void PlayerViewController::itemBecameReady() {
  isError_ = false;
  hideLoadingView();
  tipLine_->hide();
  if (!firstLoading_) ads_->itemReady(false);
  if (showServerTip_ && !isLocal) {
    showServerTip_ = false;
    loadServerTip();
  }
  if (firstLoading_) {
    reportAction("start");
    firstLoading_ = false;
    RunLoop::main().performSelector<PlayerViewController>(
        sharedFrom(this), "controlBarDisplay:", false, kBarsHideDelay,
        [](PlayerViewController& player, const Value&) { player.controlBarDisplay(false); });
    ads_->itemReady(true);
    resumePending_ = true;
    resumeWhenKnown();
  } else if (!changeDefinition_) {
    reportAction("switch");
  }
  if (changeDefinition_) {
    changeDefinition_ = false;
    sl_progress_->setValue(static_cast<float>(currentPlaytime_ / movieLength_));
    scrubbingDidEnd();
  }
}

void PlayerViewController::resumeWhenKnown() {
  if (!resumePending_ || !durationKnown_) return;
  resumePending_ = false;
  resumeOrSkip();
}

void PlayerViewController::resumeOrSkip() {
  const auto record = WatchHistory::query(WatchHistory::videoKey(*videoInfo, *siteInfo, *videoPlay), isLocal);
  double position = 0;
  if (record) {
    const float playtime = floatValue(valueForKey(*record, "playtime"));
    position = playtime != 0 ? playtime / movieLength_ : 0;
  } else if (!isLocal) {
    const float skip = siteInfo->skip;
    if (skip <= 1.0f) return;
    position = skip / movieLength_;
  }
  sl_progress_->setValue(static_cast<float>(position));
  scrubbingDidEnd();
}

void PlayerViewController::syncM3u8Time() {
  const bool done = SqliteHandle::completedByVideo(Value(videoInfo->vid.value_or("")), Value(siteInfo->site.value_or("")),
                                                   Value(CommonFunction::episodeNumberText(videoPlay->number)));
  movieLength_ = 0;
  auto text = HlsPlaylistReader::fetch(currentPlayUrl_).value_or("");
  if (done) {
    if (syncLocalTimer_) syncLocalTimer_->invalidate();
    syncLocalTimer_.reset();
  } else if (const auto marker = text.find("CUSTOMER"); marker != std::string::npos) {
    text.resize(marker + std::string("CUSTOMER").size());
  }
  double total = 0;
  for (const double duration : HlsPlaylistReader::segmentDurations(text)) total += duration;
  movieLength_ = total;
  itemTime_ = static_cast<float>(total);
}

void PlayerViewController::becomeActive() {
  isPlaying_ = false;
  if (player_) player_->pause();
  btn_play_->setImage(UIImage::imageNamed("play_nor.png"), UIControlStateNormal);
  ads_->returnedToApp();
}

void PlayerViewController::playerDidBecomeActive() { ads_->appBecameActive(); }

bool PlayerViewController::showInterstitial() const { return ads_->showInterstitial(); }

// ---- The screen ----------------------------------------------------------------------------------

void PlayerViewController::viewsetup() {
  canChooseOther_ = videoInfo && (videoInfo->vtype == "teleplay" || videoInfo->vtype == "anime");
  buildSubMovies();
  serverTipBar_ = ServerTipBar::create();
  view()->addSubview(serverTipBar_->view());
  tipLine_ = LoadingTipLine::create(weakBind(sharedFrom(this), &PlayerViewController::event_touch_changeSite));
  view()->addSubview(tipLine_->view());
  buildTopBar();
  buildBottomBar();
  seekOverlay_ = SeekOverlay::create();
  view()->addSubview(seekOverlay_->view());
  volumePanel_ = VolumePanel::create();
  view()->addSubview(volumePanel_->view());
  if (isSeries()) {
    episodePanel_ = EpisodePanel::create(subMovies_, weakBind(sharedFrom(this), &PlayerViewController::episodeSelected));
    episodePanel_->setPlaying(videoPlay ? videoPlay->vid : std::nullopt);
    episodePanel_->view()->setHidden(true);
    view()->addSubview(episodePanel_->view());
  }
  layoutBars();

  const auto self = sharedFrom(this);
  auto& center = NSNotificationCenter::defaultCenter();
  center.addObserver(self, AVSystemController_SystemVolumeDidChangeNotification, nullptr,
                     [](PlayerViewController& player, const NSNotification&) { player.volumePanel_->systemVolumeChanged(); });
  center.addObserver(self, UIApplicationDidBecomeActiveNotification, nullptr,
                     [](PlayerViewController& player, const NSNotification&) { player.becomeActive(); });
  viewValues();
  layoutForVolumeSlider();
  performAfter("playVideo", kPlayDelay, &PlayerViewController::playVideo);
}

void PlayerViewController::buildTopBar() {
  view_nav_ = UIView::create();
  view_nav_->setBackgroundColor(kBarColor);
  btn_close_ = UIButton::buttonWithType(UIButtonType::Custom);
  btn_close_->setTitle("关闭", UIControlStateNormal);
  btn_close_->setTitleColor(UIColor::colorWithRed(0.01, 0.48, 0.98, 1), UIControlStateNormal);
  btn_close_->addTarget(sharedFrom(this), &PlayerViewController::event_touch_close, UIControlEventTouchUpInside);
  lb_title_ = UILabel::create();
  lb_title_->setTextColor(UIColor::whiteColor());
  lb_title_->setTextAlignment(NSTextAlignment::Center);
  lb_title_->setLineBreakMode(NSLineBreakMode::ByTruncatingMiddle);
  btn_definition_ = UIButton::buttonWithType(UIButtonType::Custom);
  btn_definition_->titleLabel()->setFont(UIFont::systemFontOfSize(13));
  btn_definition_->layer()->setBorderWidth(0.6);
  btn_definition_->layer()->setCornerRadius(5);
  btn_definition_->setHidden(true);
  btn_definition_->addTarget(sharedFrom(this), &PlayerViewController::event_touch_changeDefinition,
                             UIControlEventTouchUpInside);
  for (const auto& part : std::vector<std::shared_ptr<UIView>>{btn_close_, lb_title_, btn_definition_}) {
    view_nav_->addSubview(part);
  }
  view()->addSubview(view_nav_);
  topViewCon_ = std::make_shared<NSLayoutConstraint>(view_nav_, NSLayoutAttribute::Top, NSLayoutRelation::Equal,
                                                     view(), NSLayoutAttribute::Top, 1, 0);
  view()->addConstraint(topViewCon_);
}

void PlayerViewController::buildBottomBar() {
  view_bottom_ = UIView::create();
  view_bottom_->setBackgroundColor(kBarColor);
  view_bottom_->setHidden(true);
  const auto self = sharedFrom(this);
  btn_backward_ = imageButton("fast_backward_nor.png");
  btn_backward_->addTarget(self, &PlayerViewController::event_touch_vcontrol, UIControlEventTouchUpInside);
  btn_play_ = imageButton("pause_nor.png");
  btn_play_->addTarget(self, &PlayerViewController::event_touch_vplay, UIControlEventTouchUpInside);
  btn_forward_ = imageButton("fast_forward_nor.png");
  btn_forward_->addTarget(self, &PlayerViewController::event_touch_vcontrol, UIControlEventTouchUpInside);
  lb_current_ = createTimeLabel();
  lb_remaining_ = createTimeLabel();
  sl_progress_ = UISlider::create();
  sl_progress_->setThumbImage(UIImage::imageNamed("progressThumb.png"), UIControlStateNormal);
  sl_progress_->addTarget(self, &PlayerViewController::scrubbingDidBegin, UIControlEventTouchDown);
  sl_progress_->addTarget(self, &PlayerViewController::scrubbingDidEnd,
                          UIControlEventTouchUpInside | UIControlEventTouchUpOutside);
  sl_progress_->addTarget(self, &PlayerViewController::scrubbing, UIControlEventValueChanged);
  for (const auto& part : std::vector<std::shared_ptr<UIView>>{btn_backward_, btn_play_, btn_forward_, lb_current_,
                                                               sl_progress_, lb_remaining_}) {
    view_bottom_->addSubview(part);
  }
  view()->addSubview(view_bottom_);
  bottomViewCon_ = std::make_shared<NSLayoutConstraint>(view_bottom_, NSLayoutAttribute::Bottom,
                                                        NSLayoutRelation::Equal, view(), NSLayoutAttribute::Bottom, 1, 0);
  view()->addConstraint(bottomViewCon_);
}

void PlayerViewController::showEpisodePanel(bool shown) {
  if (episodePanel_) episodePanel_->view()->setHidden(!shown);
}

void PlayerViewController::scrollToCurrentEpisode() {
  if (episodePanel_) episodePanel_->scrollToEpisode(currentVideoIndex_);
}

void PlayerViewController::buildSubMovies() {
  if (!isSeries() || !siteInfo) return;
  for (const auto& group : siteInfo->siteSubMovies) {
    if (!group) continue;
    for (const auto& episode : group->subMovies) {
      if (episode) subMovies_.push_back(episode);
    }
  }
  std::stable_sort(subMovies_.begin(), subMovies_.end(),
                   [](const auto& left, const auto& right) { return left->number < right->number; });
  const auto playing = std::find_if(subMovies_.begin(), subMovies_.end(),
                                    [&](const auto& episode) { return videoPlay && episode->vid == videoPlay->vid; });
  currentVideoIndex_ = playing == subMovies_.end() ? 0 : static_cast<size_t>(playing - subMovies_.begin());
}

// The frames the bars' constraints describe, so that a touch can be tested against them.
void PlayerViewController::layoutBars() {
  const CGRect bounds = view()->bounds();
  const CGFloat width = bounds.size.width;
  const CGFloat height = bounds.size.height;
  view_nav_->setFrame({{0, topViewCon_->constant()}, {width, kNavHeight}});
  btn_close_->setFrame({{0, 10 + kNavHeight / 2 - 15}, {50, 30}});
  btn_definition_->setFrame({{width - 20 - 42, kNavHeight / 2 - 12.5 + 10}, {42, 25}});
  lb_title_->setFrame({{58, 10 + kNavHeight / 2 - 15}, {std::max<CGFloat>(0, width - 58 - 72), 30}});
  view_bottom_->setFrame({{0, height - kBottomHeight + bottomViewCon_->constant()}, {width, kBottomHeight}});
  btn_backward_->setFrame({{width / 2 - 12 - 60 - 31, 15}, {31, 24}});
  btn_play_->setFrame({{width / 2 - 12, 15}, {24, 24}});
  btn_forward_->setFrame({{width / 2 + 12 + 60, 15}, {31, 24}});
  lb_current_->setFrame({{20, 49}, {70, kBottomHeight - 49}});
  sl_progress_->setFrame({{100, 49}, {std::max<CGFloat>(0, width - 200), kBottomHeight - 49}});
  lb_remaining_->setFrame({{width - 90, 49}, {70, kBottomHeight - 49}});
  tipLine_->layout({{30, height - 40 - 70}, {std::max<CGFloat>(0, width - 60), 70}});
  volumePanel_->view()->setFrame(VolumePanel::frameBelow(kNavHeight));
  seekOverlay_->layout(bounds.size);
  serverTipBar_->layout(width, kNavHeight);
  if (episodePanel_) {
    const CGFloat panelWidth = std::floor(UIScreen::mainScreen().bounds().size.height / 3);
    episodePanel_->layout({{width - panelWidth, kNavHeight},
                           {panelWidth, std::max<CGFloat>(0, height - kNavHeight - kBottomHeight)}});
  }
}

void PlayerViewController::viewValues() {
  if (!videoInfo || !videoPlay) return;
  const auto name = videoInfo->title.value_or("");
  const auto episode = videoPlay->title.value_or("");
  lb_title_->setText(isSeries() ? name + CommonFunction::episodeText(episode) : format("%@-%@", name, episode));
}

void PlayerViewController::layoutForVolumeSlider() {
  volumePanel_->layoutContent();
  if (isSeries()) performAfter("scrollToCurrentEpisode", kReplaceDelay, &PlayerViewController::scrollToCurrentEpisode);
}

void PlayerViewController::showLoadingView(const std::optional<std::string>& text, bool background) {
  if (loadingView_) return;
  loadingView_ = ProgressHUD::create(view());
  if (text) loadingView_->setLabelText(*text);
  loadingView_->setDimBackground(background);
  loadingView_->setRemoveFromSuperViewOnHide(true);
  view()->addSubview(loadingView_);
  view()->bringSubviewToFront(view_nav_);
  if (episodePanel_) view()->bringSubviewToFront(episodePanel_->view());
  view()->bringSubviewToFront(volumePanel_->view());
  loadingView_->show(true);
}

void PlayerViewController::hideLoadingView() {
  if (!loadingView_) return;
  loadingView_->hide(false);
  loadingView_.reset();
}

// ---- Controls and seeking ------------------------------------------------------------------------

void PlayerViewController::controlBarDisplay(bool show) {
  layoutBars();
  if (show) {
    topViewCon_->setConstant(0);
    bottomViewCon_->setConstant(0);
  } else {
    volumePanel_->view()->setHidden(true);
    showEpisodePanel(false);
    topViewCon_->setConstant(-kNavHeight);
    bottomViewCon_->setConstant(kBottomHeight);
  }
  layoutBars();
  UIApplication::sharedApplication().setStatusBarHidden(!show);
  std::weak_ptr<PlayerViewController> weakSelf = sharedFrom(this);
  RunLoop::main().animate(kBarsAnimation, [weakSelf, show](bool) {
    const auto player = weakSelf.lock();
    if (!player || !show || player->closed_) return;
    player->volumePanel_->view()->setHidden(false);
    player->showEpisodePanel(true);
    auto& loop = RunLoop::main();
    loop.cancelPreviousPerformRequestsWithTarget(ObjectId(player.get()), "controlBarDisplay:", false);
    loop.performSelector<PlayerViewController>(player, "controlBarDisplay:", false, kBarsHideDelay,
                                               [](PlayerViewController& target, const Value&) {
                                                 target.controlBarDisplay(false);
                                               });
  });
}

void PlayerViewController::updateClock() {
  if (swipe_.kind() == PlayerSwipe::Kind::Position) return;
  const double current = player_ && player_->currentItem() ? player_->currentTime().seconds() : 0;
  // A length read from a playlist that has since grown can fall behind the position.
  const double remaining = std::max(0.0, movieLength_ - current);
  sl_progress_->setValue(static_cast<float>(current / movieLength_));
  lb_current_->setText(PlayerTimeText::text(current));
  lb_remaining_->setText(format("-%@", PlayerTimeText::text(remaining)));
}

void PlayerViewController::event_touch_vplay() {
  isPlaying_ = !isPlaying_;
  if (isPlaying_) {
    reportAction("recovery");
    if (player_) player_->play();
    btn_play_->setImage(UIImage::imageNamed("pause_nor.png"), UIControlStateNormal);
    ads_->playbackResumed();
  } else {
    if (player_) player_->pause();
    btn_play_->setImage(UIImage::imageNamed("play_nor.png"), UIControlStateNormal);
    ads_->playbackPaused();
  }
}

void PlayerViewController::event_touch_vcontrol(UIControl& sender) {
  movieProgressAdd(&sender == btn_backward_.get() ? -kButtonStep : kButtonStep);
}

void PlayerViewController::movieProgressAdd(double seconds) {
  sl_progress_->setValue(static_cast<float>(sl_progress_->value() + seconds / movieLength_));
  scrubberIsScrolling();
}

void PlayerViewController::scrubbingDidBegin() {
  swipe_.setKind(PlayerSwipe::Kind::Position);
  progressBeginToMove_ = sl_progress_->value();
  seekOverlay_->show();
}

void PlayerViewController::scrubbing() { updateProfressTimeLable(); }

void PlayerViewController::scrubbingDidEnd() {
  swipe_.end();
  seekOverlay_->hide();
  scrubberIsScrolling();
}

void PlayerViewController::scrubberIsScrolling() {
  const auto target = PlayerSeek::target(movieLength_, sl_progress_->value(), itemTime_);
  if (!target || !player_) return;
  showLoadingView(std::nullopt, false);
  updateProfressTimeLable();
  std::weak_ptr<PlayerViewController> weakSelf = sharedFrom(this);
  player_->seekToTime(CMTime::make(*target, 1), [weakSelf](bool finished) {
    const auto player = weakSelf.lock();
    if (!player || !finished) return;
    player->hideLoadingView();
    if (player->isPlaying_ && player->player_) player->player_->play();
  });
}

void PlayerViewController::updateProfressTimeLable() {
  seekOverlay_->showPosition(movieLength_, sl_progress_->value(), progressBeginToMove_);
}

void PlayerViewController::showPlayerTip() {
  const auto defaults = NSUserDefaults::standardUserDefaults();
  if (defaults->boolForKey(kFirstOpenKey)) return;
  view_player_tip_ = UIView::create(view()->bounds());
  view_player_tip_->setBackgroundColor(UIColor::colorWithRed(5 / 255.0, 5 / 255.0, 5 / 255.0, 0.8));
  view_player_tip_->addSubview(UIImageView::createWithImage(UIImage::imageNamed("video_player_tips")));
  // Where taps go through the view tree (the device console) the screen's touches never reach the
  // player: a tap on the tip takes it away there.
  view_player_tip_->addGestureRecognizer(
      UITapGestureRecognizer::create(sharedFrom(this), &PlayerViewController::hidePlayerTip));
  view()->addSubview(view_player_tip_);
  showTip_ = true;
  defaults->setBool(true, kFirstOpenKey);
  defaults->synchronize();
}

void PlayerViewController::touchesBegan(CGPoint) {
  swipe_.begin();
  progressBeginToMove_ = sl_progress_->value();
  hidePlayerTip();
}

void PlayerViewController::hidePlayerTip() {
  if (showTip_ && view_player_tip_) view_player_tip_->removeFromSuperview();
}

void PlayerViewController::touchesMoved(CGPoint point) {
  if (firstLoading_ || !player_ || !player_->currentItem() || showInterstitial()) return;
  const auto step = swipe_.move(point);
  if (step.positionBegan) seekOverlay_->show();
  if (step.volumeChange != 0) volumePanel_->add(step.volumeChange);
  if (step.progressChange != 0) {
    sl_progress_->setValue(static_cast<float>(sl_progress_->value() + step.progressChange));
    updateProfressTimeLable();
  }
}

void PlayerViewController::touchesEnded(CGPoint point) {
  if (showInterstitial()) return;
  if (swipe_.kind() == PlayerSwipe::Kind::None) {
    if (contains(view_bottom_->frame(), point) || contains(tipLine_->view()->frame(), point)) {
      seekOverlay_->hide();
      return;
    }
    const bool hidden = topViewCon_->constant() != 0 && bottomViewCon_->constant() != 0;
    controlBarDisplay(hidden);
    return;
  }
  const bool seeking = swipe_.end() == PlayerSwipe::Kind::Position;
  seekOverlay_->hide();
  if (seeking) scrubberIsScrolling();
}

// ---- Episodes, definitions, failures and closing -------------------------------------------------

void PlayerViewController::episodeSelected(size_t index) {
  addHistory();
  btn_definition_->setHidden(true);
  isPlaying_ = false;
  videoPlay = subMovies_[index];
  getPlayUrl();
  currentVideoIndex_ = index;
  playOther();
}

void PlayerViewController::playOther() {
  viewValues();
  serverTipBar_->stop();
  showServerTip_ = true;
  cancelDelayedCalls();
  view_bottom_->setHidden(true);
  if (episodePanel_) episodePanel_->setPlaying(videoPlay->vid);
  loadingTip(false, false);
  showLoadingView(std::nullopt, false);
  dropItem();
  ads_->episodeMoving();
  if (videoPlay->playMethod != 0) {
    fetchPlayUrl();
    return;
  }
  // A sniff still running is for the episode being left.
  if (parser_) parser_->stopParse();
  performAfter("replacePlayerItem", kReplaceDelay, &PlayerViewController::replacePlayerItem);
}

void PlayerViewController::playerItemDidReachEnd(const NSNotification& note) {
  if (showInterstitial() && !isPlaying_) return;
  const auto current = player_ ? player_->currentItem() : nullptr;
  if (current && note.object() != ObjectId(current.get())) return;
  addHistory();
  isPlaying_ = false;
  ++currentVideoIndex_;
  if (!isSeries() || currentVideoIndex_ >= subMovies_.size()) {
    event_touch_close();
    view_nav_->setHidden(false);
    UIApplication::sharedApplication().setStatusBarHidden(false);
    return;
  }
  btn_definition_->setHidden(true);
  videoPlay = subMovies_[currentVideoIndex_];
  getPlayUrl();
  playOther();
}

void PlayerViewController::playerItemFaildReachEnd(const NSNotification& note) {
  NSLog(format("item failed to play to its end: %@", describe(valueForKey(note.userInfo(), "error"))));
  loadFailed();
}

void PlayerViewController::event_touch_changeDefinition() {
  std::vector<std::string> names;
  if (videoPlay && videoPlay->play_urls.is_object()) {
    for (const auto& [key, url] : videoPlay->play_urls.items()) names.push_back(PlayAddress::definitionName(key).value_or(""));
  }
  definitionAlert_ = UIAlertView::create("选择清晰度", "", sharedFrom(this), "取消", names);
  definitionAlert_->show();
}

void PlayerViewController::alertViewClickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) {
  if (buttonIndex == alertView.cancelButtonIndex()) return;
  const auto name = alertView.buttonTitleAtIndex(buttonIndex);
  btn_definition_->setTitle(name, UIControlStateNormal);
  const auto key = PlayAddress::definitionKey(name);
  if (!key || !videoPlay->play_urls.contains(*key)) return;
  const auto defaults = NSUserDefaults::standardUserDefaults();
  if (defaults->stringForKey(PlayAddress::kDefinitionKey) == *key) return;
  currentPlayUrl_ = describe(videoPlay->play_urls[*key]);
  cancelDelayedCalls();
  view_bottom_->setHidden(true);
  showLoadingView(format("正在为您切换到%@...", name), true);
  defaults->setObject(*key, PlayAddress::kDefinitionKey);
  defaults->synchronize();
  currentPlaytime_ = static_cast<float>(sl_progress_->value() * movieLength_);
  if (movieLength_ - currentPlaytime_ < WatchHistory::kWatchedMargin) currentPlaytime_ = 0;
  changeDefinition_ = true;
  dropItem();
  if (videoPlay->playMethod == 0) performAfter("replacePlayerItem", kReplaceDelay, &PlayerViewController::replacePlayerItem);
}

void PlayerViewController::loadingTip(bool hide, bool error) {
  if (hide) {
    tipLine_->hide();
  } else if (!error) {
    tipLine_->showLoading();
  } else {
    // A cached play has no other source to offer.
    tipLine_->showFailure(isLocal ? std::vector<std::shared_ptr<SiteInfo>>{} : sites,
                          siteInfo ? siteInfo->site : std::nullopt);
  }
}

void PlayerViewController::event_touch_changeSite(size_t index) {
  if (index >= sites.size()) return;
  changeSite_ = true;
  siteInfo = sites[index];
  event_touch_close();
}

void PlayerViewController::loadFailed() {
  if (player_ && player_->currentItem()) dropItem();
  isError_ = true;
  hideLoadingView();
  loadingTip(false, true);
}

void PlayerViewController::event_touch_close() {
  if (closed_) return;
  closed_ = true;
  auto& center = NSNotificationCenter::defaultCenter();
  for (const char* name : {AVPlayerItemDidPlayToEndTimeNotification, AVPlayerItemFailedToPlayToEndTimeNotification,
                           AVSystemController_SystemVolumeDidChangeNotification, UIApplicationDidBecomeActiveNotification}) {
    center.removeObserver(ObjectId(this), name, nullptr);
  }
  if (player_ && timeObserver_) player_->removeTimeObserver(*timeObserver_);
  timeObserver_.reset();
  if (!isError_) dropItem();
  ads_->close();
  serverTipBar_->stop();
  stopSniffing();
  if (httpServer_) httpServer_->stop();
  if (syncLocalTimer_) syncLocalTimer_->invalidate();
  syncLocalTimer_.reset();
  cancelDelayedCalls();
  addHistory();
  // A reply still under way has nobody to show it to.
  if (comm_) {
    comm_->setRequestDelegate(nullptr);
    comm_->cancelRequest();
  }
  AppContext::current()->setInPlayer(false);
  AppContext::current()->setPlayer(nullptr);
  UIApplication::sharedApplication().setStatusBarHidden(false);
  // The opener hears of the close once the dismissal is over, from the player it presented.
  const auto self = sharedFrom(this);
  dismissViewControllerAnimated(true, [self] {
    const auto listener = self->delegate.lock();
    if (!listener) return;
    listener->playCompleted(self->videoInfo, self->siteInfo, self->videoPlay);
    if (self->changeSite_) listener->playOverChangeSite(self->siteInfo);
  });
}

// ---- History, reports and the server notice ------------------------------------------------------

void PlayerViewController::addHistory() {
  if (currentPlayUrl_.empty() || isError_ || !videoInfo || !siteInfo || !videoPlay) return;
  const double position = sl_progress_->value() * movieLength_;
  WatchHistory::add({*videoInfo, *siteInfo, *videoPlay, currentPlayUrl_, isLocal, position, movieLength_});
}

void PlayerViewController::reportAction(const std::string& action) {
  if (!comm_) return;
  comm_->setNeedDecrypt(true);
  const auto id = videoPlay && videoPlay->vid ? *videoPlay->vid : std::string("local");
  comm_->startRequestGet(AppSettings::current().scriptAddress(AppSettings::Backend::Report, "movieview.php"), kReportKey,
                         Value{{"id", id}, {"action", action}});
}

void PlayerViewController::loadServerTip() {
  if (!comm_) return;
  comm_->setNeedDecrypt(true);
  comm_->startRequestGet(AppSettings::current().scriptAddress(AppSettings::Backend::Content, "vnotice.php"), kNoticeKey,
                         Value{{"subid", videoPlay->vid.value_or("")}});
}

void PlayerViewController::apiRequestDidSucceed(const std::shared_ptr<ApiResponse>& response, Communication&) {
  // Replies to reports come through here too; each reply carries the key of its own request.
  if (closed_ || !response || response->requestKey != kNoticeKey) return;
  serverTipBar_->show(response->data.value);
}


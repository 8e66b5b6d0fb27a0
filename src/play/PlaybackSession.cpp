/*
 * Drives one player visit through phases, and tells the weakly held observer about every accepted
 * phase change. open schedules start, which takes a local mp4, a local playlist served over
 * loopback, a definition URL or a sniffed address; handItemOver then creates the queue player or
 * replaces its item. The item's status, its asynchronously loaded duration and the end or failure
 * notifications drive readiness, resuming from history, moving to the next episode and failure.
 * Episode and definition switches go back through the same address and hand-over path. close tears
 * down observers, timers, the sniffer, the server and requests after writing history.
 */
#include "play/PlaybackSession.h"

#include <algorithm>
#include <cmath>

#include "core/context/AppSettings.h"
#include "core/model/ApiResponse.h"
#include "core/net/Communication.h"
#include "core/net/StreamResolution.h"
#include "core/store/SqliteHandle.h"
#include "core/util/CommonFunction.h"
#include "core/util/PhaseMoves.h"
#include "download/CacheFolder.h"
#include "platform/dispatch/NSTimer.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/media/AVAudioSession.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/net/LoopbackFileServer.h"
#include "play/PlayAddress.h"
#include "play/PlayerSeek.h"
#include "play/PlaybackSessionObserver.h"
#include "play/WatchHistory.h"
#include "sniff/M3u8Parser.h"

namespace {

// Each Communication request is tagged with its key, so replies can be told apart; only kNoticeKey
// replies are forwarded.
constexpr const char* kReportKey = "report";
constexpr const char* kNoticeKey = "vnotice";
constexpr const char* kMp4SectionKey = "mp4Section";

using Phase = PlaybackSession::Phase;

// The table of the header, by target phase.
const PhaseMove<Phase> kMoves[] = {
    {Phase::Resolving,
     {Phase::Idle, Phase::Resolving, Phase::Loading, Phase::Playing, Phase::Paused, Phase::Failed, Phase::Ended}},
    {Phase::Loading, {Phase::Idle, Phase::Resolving, Phase::Paused}},
    {Phase::Failed, {Phase::Idle, Phase::Resolving, Phase::Loading, Phase::Playing, Phase::Paused}},
    {Phase::Playing, {Phase::Loading, Phase::Paused}},
    {Phase::Paused, {Phase::Loading, Phase::Playing}},
    {Phase::Ended, {Phase::Loading, Phase::Playing, Phase::Paused}},
    {Phase::Closed,
     {Phase::Idle, Phase::Resolving, Phase::Loading, Phase::Playing, Phase::Paused, Phase::Failed, Phase::Ended}},
};

}  // namespace

// Checks kMoves, where each row lists the phases its target may be entered from. Closed appears in
// no from-list, so nothing leaves it, and no row enters Idle. Playing can be entered only from
// Loading or Paused.
bool PlaybackSession::allowed(Phase from, Phase to) { return phaseMoveAllowed<Phase>(kMoves, from, to); }

// These names are used in the log line for a refused move.
const char* PlaybackSession::name(Phase phase) {
  switch (phase) {
    case Phase::Idle: return "idle";
    case Phase::Resolving: return "resolving";
    case Phase::Loading: return "loading";
    case Phase::Playing: return "playing";
    case Phase::Paused: return "paused";
    case Phase::Failed: return "failed";
    case Phase::Ended: return "ended";
    case Phase::Closed: return "closed";
  }
  return "?";
}

std::shared_ptr<PlaybackSession> PlaybackSession::create(PlayerVisit visit) {
  return std::make_shared<PlaybackSession>(std::move(visit));
}

PlaybackSession::PlaybackSession(PlayerVisit visit) : visit_(std::move(visit)) {
  // Only these two vtypes count as a series, and only a series builds an episode list.
  series_ = visit_.videoInfo && (visit_.videoInfo->vtype == "teleplay" || visit_.videoInfo->vtype == "anime");
  buildEpisodes();
}

PlaybackSession::~PlaybackSession() {
  // Stops the sync timer and the sniffer even if close() was never called.
  if (syncTimer_) syncTimer_->invalidate();
  stopSniffing();
}

template <class Call>
void PlaybackSession::tell(Call call) {
  // The observer is held weakly: calls made after it is gone are dropped.
  if (const auto observer = observer_.lock()) call(*observer);
}

bool PlaybackSession::moveTo(Phase to) {
  // Asking for the current phase counts as success and notifies nobody.
  if (to == phase_) return true;
  // A refused move is logged and returns false, and fail() relies on this to act only once.
  if (!allowed(phase_, to)) {
    NSLog(format("playback: no move from %@ to %@", std::string(name(phase_)), std::string(name(to))));
    return false;
  }
  phase_ = to;
  tell([](PlaybackSessionObserver& observer) { observer.playbackPhaseChanged(); });
  return true;
}

template <class Member>
void PlaybackSession::performAfter(const char* selector, double delay, Member member) {
  // The call is registered on the main run loop against this object, so cancelDelayedCalls removes
  // every pending one at once.
  RunLoop::main().performSelector<PlaybackSession>(sharedFrom(this), selector, nullptr, delay,
                                                   [member](PlaybackSession& session, const Value&) { (session.*member)(); });
}

void PlaybackSession::cancelDelayedCalls() { RunLoop::main().cancelPreviousPerformRequestsWithTarget(ObjectId(this)); }

// ---- Opening and the stream address --------------------------------------------------------------

void PlaybackSession::open() {
  // comm_ exists only after open; reportAction and askForNotice do nothing without it.
  comm_ = Communication::init(sharedFrom(this));
  noticeDue_ = true;
  performAfter("start", kPlayDelay, &PlaybackSession::start);
}

void PlaybackSession::start() {
  auto& play = visit_.videoPlay;
  // start runs only from Idle, and only with all three parts of the visit present, so a second
  // call does nothing.
  if (!play || !visit_.siteInfo || !visit_.videoInfo || phase_ != Phase::Idle) return;
  const auto site = visit_.siteInfo->site.value_or("");
  const auto videoid = visit_.videoInfo->vid.value_or("");
  if (visit_.isLocal) {
    if (play->isMp4) {
      // An unsafe folder leaves an empty address, and the player is still created with it.
      address_ = PlayAddress::cachedMp4(site, videoid, play->number, visit_.localCompleted).value_or("");
    } else {
      // This must run before the next line reads m3u8, because it rewrites m3u8 to the loopback
      // playlist.
      startLocalHttpServer();
      address_ = play->m3u8.value_or("");
    }
    moveTo(Phase::Resolving);
    // Local playback goes through Resolving, then creates the player after kCreateDelay.
    performAfter("handItemOver", kCreateDelay, &PlaybackSession::handItemOver);
    return;
  }
  switch (play->playMethod) {
    case 0:
      // A direct address is handed over at once while still Idle; createPlayer's move to Loading
      // is allowed from Idle.
      chooseAddress();
      handItemOver();
      break;
    case 4:
      fetchMp4Section();
      break;
    case 3:
      moveTo(Phase::Resolving);
      sniff();
      break;
    default:
      // The detail screen sends only methods 0, 3 and 4.
      break;
  }
}

// The sections' reply has no settled form to play: the episode fails at once rather than load for
// ever, and the reply, when it comes, is let go.
void PlaybackSession::fetchMp4Section() {
  if (comm_) {
    comm_->setNeedDecrypt(false);
    comm_->startRequestGet(visit_.videoPlay->m3u8.value_or(""), kMp4SectionKey);
  }
  // Failing from Idle is allowed, so the episode fails before the request can answer.
  fail(false);
}

void PlaybackSession::chooseAddress() {
  const auto choice = PlayAddress::chooseDefinition(visit_.videoPlay->play_urls);
  if (!choice) {
    // With no usable play_urls table, the episode's m3u8 is played and the definition name is left
    // unchanged.
    address_ = visit_.videoPlay->m3u8.value_or("");
    return;
  }
  // A key without a name still has its button, untitled, so that the others can be chosen.
  definitionName_ = PlayAddress::definitionName(choice->key).value_or("");
  address_ = choice->url;
  tell([](PlaybackSessionObserver& observer) { observer.playbackDefinitionChanged(); });
}

void PlaybackSession::startLocalHttpServer() {
  auto& play = *visit_.videoPlay;
  play.m3u8 = PlayAddress::cachedPlaylist(visit_.siteInfo->site.value_or(""), visit_.videoInfo->vid.value_or(""),
                                          play.number);
  // Setting method 0 makes later episode and definition switches treat the served playlist as a
  // direct address.
  play.playMethod = 0;
  httpServer_ = std::make_unique<LoopbackFileServer>();
  httpServer_->setType("_http._tcp.");
  httpServer_->setPort(AppSettings::current().loopbackPort());
  httpServer_->setDocumentRoot(CacheFolder::cacheRoot());
  std::optional<NSError> error;
  // A failed start is only logged; item creation goes ahead anyway.
  if (httpServer_->start(&error)) {
    NSLog("Start the http server");
  } else {
    NSLog(format("Error starting HTTP Server: %@", error ? error->localizedDescription() : std::string()));
  }
}

void PlaybackSession::sniff() {
  // The parser is created once and reused for later episodes, with this session as its delegate.
  if (!parser_) {
    parser_ = M3u8Parser::create();
    parser_->setDelegate(sharedFrom(this));
  }
  const auto& site = *visit_.siteInfo;
  parser_->setPageUrl(visit_.videoPlay->vodurl.value_or(""));
  parser_->setSpecialJS(site.execute_js);
  parser_->setSpecialUA(site.execute_ua);
  const auto htmlFirst = AppSettings::current().htmlFirstSites();
  // HTML loading is turned on only for sites listed in the htmlFirstSites setting.
  parser_->setLoadHtml(site.site && std::ranges::find(htmlFirst, *site.site) != htmlFirst.end());
  parser_->startParse();
}

// The sniffer's poll timer keeps it alive, so it is stopped before it is let go.
void PlaybackSession::stopSniffing() {
  if (!parser_) return;
  parser_->stopParse();
  // The delegate is cleared before the parser is released, so it cannot call back into this
  // session.
  parser_->setDelegate(nullptr);
  parser_.reset();
}

void PlaybackSession::m3u8ParseWillStartParse(M3u8Parser&) {
  tell([](PlaybackSessionObserver& observer) { observer.playbackSniffing(); });
}

void PlaybackSession::m3u8ParseDidCompleted(M3u8Parser& parser, const std::optional<std::string>& errorInfo) {
  // The wait is reported over even when sniffing failed.
  tell([](PlaybackSessionObserver& observer) { observer.playbackWaitOver(); });
  if (errorInfo) {
    fail(false);
    return;
  }
  const auto sniffed = parser.resultUrl().value_or("");
  // Redirect sites pass the sniffed address and the episode's vid through StreamResolution; other
  // sites play it as it is.
  address_ = visit_.siteInfo->redirect ? StreamResolution::addressFor(sniffed, visit_.videoPlay->vid.value_or(""))
                                       : sniffed;
  handItemOver();
}

// Whether a player exists decides between a new one and a new item: a failed first sniff made none.
void PlaybackSession::handItemOver() {
  // A delayed hand-over that fires after close does nothing.
  if (phase_ == Phase::Closed) return;
  if (player_) {
    replaceItem();
  } else {
    createPlayer();
  }
}

void PlaybackSession::createPlayer() {
  AVAudioSession::sharedInstance().setCategory(AVAudioSessionCategoryPlayback);
  const bool isFile = visit_.isLocal && visit_.videoPlay->isMp4;
  // Only a local mp4 is a file URL; every other address is parsed as a URL string.
  const auto item = AVPlayerItem::playerItemWithURL(isFile ? MediaURL::fileURLWithPath(address_)
                                                           : MediaURL::URLWithString(address_));
  player_ = AVQueuePlayer::queuePlayerWithItems({item});
  // loadLength needs currentItem, so it runs after the player exists; it also resets lengthKnown
  // for this item.
  loadLength();
  moveTo(Phase::Loading);
  player_->play();
  observeItem(item);

  const auto self = sharedFrom(this);
  auto& center = NSNotificationCenter::defaultCenter();
  // These observers are keyed on this session, and close() removes them by ObjectId.
  center.addObserver(self, AVPlayerItemDidPlayToEndTimeNotification, nullptr,
                     [](PlaybackSession& session, const NSNotification& note) { session.itemEnded(note); });
  center.addObserver(self, AVPlayerItemFailedToPlayToEndTimeNotification, nullptr,
                     [](PlaybackSession& session, const NSNotification& note) {
                       NSLog(format("item failed to play to its end: %@", describe(valueForKey(note.userInfo(), "error"))));
                       session.fail(false);
                     });
  timeObserver_ =
      player_->addPeriodicTimeObserverForInterval(CMTime::make(3, 30), weakBind(self, &PlaybackSession::clockTicked));
  tell([](PlaybackSessionObserver& observer) { observer.playbackPlayerCreated(); });
}

void PlaybackSession::replaceItem() {
  const auto item = AVPlayerItem::playerItemWithURL(MediaURL::URLWithString(address_));
  // The order matters: observeItem and loadLength read the new item, and only then does the phase
  // move to Loading.
  player_->replaceCurrentItemWithPlayerItem(item);
  observeItem(item);
  loadLength();
  moveTo(Phase::Loading);
  player_->play();
}

void PlaybackSession::observeItem(const std::shared_ptr<AVPlayerItem>& item) {
  // Only one item is observed at a time; dropItem uses this pointer to detach it.
  observedItem_ = item;
  item->addStatusObserver(sharedFrom(this), [](PlaybackSession& session, AVPlayerItem& changed) {
    session.itemStatusChanged(changed);
  });
}

void PlaybackSession::dropItem() {
  if (observedItem_) {
    observedItem_->removeStatusObserver(ObjectId(this));
    // Also removes the duration observer that syncCachedLength may have added to this item.
    observedItem_->removeDurationObserver(ObjectId(this));
    observedItem_.reset();
  }
  if (player_) player_->replaceCurrentItemWithPlayerItem(nullptr);
}

bool PlaybackSession::itemIsReady() const {
  const auto item = player_ ? player_->currentItem() : nullptr;
  return item && item->status() == AVPlayerItemStatus::ReadyToPlay;
}

// ---- Readiness, resume and play while caching ----------------------------------------------------

void PlaybackSession::loadLength() {
  const auto item = player_ ? player_->currentItem() : nullptr;
  if (!item) return;
  // Clearing lengthKnown makes resumeWhenKnown wait for this item's length.
  resume_.lengthKnown = false;
  std::weak_ptr<AVPlayerItem> weakItem = item;
  const auto loaded = weakBind(sharedFrom(this), [weakItem](PlaybackSession& session, bool known, double seconds) {
    // Results for an item that is already gone are dropped here; lengthLoaded also drops results
    // for an item that is no longer current.
    if (const auto sameItem = weakItem.lock()) session.lengthLoaded(sameItem, known, seconds);
  });
  // The engine completes on its own thread: the values are written on the main loop with the rest.
  // The handler reads the asset that calls it, and never takes hold of the item there: the last
  // hold of an item must not end on the engine's thread, which the item's end joins.
  AVAsset* asset = &item->asset();
  asset->loadValuesAsynchronouslyForKeys({"duration"}, [loaded, asset] {
    const auto status = asset->statusOfValueForKey("duration");
    // Only the finished statuses, Loaded and Failed, post a result; every other status returns
    // without posting.
    if (status != AVKeyValueStatus::Loaded && status != AVKeyValueStatus::Failed) return;
    const double seconds = asset->duration().seconds();
    RunLoop::main().post([loaded, status, seconds] { loaded(status == AVKeyValueStatus::Loaded, seconds); });
  });
}

void PlaybackSession::lengthLoaded(const std::shared_ptr<AVPlayerItem>& item, bool loaded, double seconds) {
  // Ignores late results once closed, without a player, or for a replaced item.
  if (phase_ == Phase::Closed || !player_ || player_->currentItem() != item) return;
  if (!loaded) {
    // An unreadable duration fails the session without marking an item failure.
    fail(false);
    return;
  }
  itemLength_ = length_ = seconds;
  resume_.lengthKnown = true;
  tell([](PlaybackSessionObserver& observer) { observer.playbackLengthKnown(); });
  // The sync timer is only for a local playlist that is not finished caching; the !syncTimer_
  // check keeps a second item from starting another.
  if (visit_.isLocal && !visit_.localCompleted && !visit_.videoPlay->isMp4 && !syncTimer_) {
    syncTimer_ = NSTimer::scheduledTimerWithTimeInterval(kSyncInterval, sharedFrom(this),
                                                         &PlaybackSession::syncCachedLength, true);
    // A playlist still being cached has no length of its own: the cached part gives one at once.
    syncCachedLength();
  }
  // If itemReady already asked for a resume, it runs now that the length is known.
  resumeWhenKnown();
}

void PlaybackSession::itemStatusChanged(AVPlayerItem& item) {
  switch (item.status()) {
    case AVPlayerItemStatus::Unknown:
      tell([](PlaybackSessionObserver& observer) { observer.playbackWaitOver(); });
      return;
    case AVPlayerItemStatus::Failed:
      fail(true);
      return;
    case AVPlayerItemStatus::ReadyToPlay:
      itemReady();
      return;
  }
}

void PlaybackSession::fail(bool itemFailed) {
  // If Failed cannot be entered, for example because the session is already Failed, Ended or
  // Closed, nothing more happens.
  if (!moveTo(Phase::Failed)) return;
  // Only an item failure cancels pending delayed calls; other failures leave a scheduled hand-over
  // in place.
  if (itemFailed) cancelDelayedCalls();
  // The item is dropped when it failed or when the player still holds one.
  if (player_ && (itemFailed || player_->currentItem())) dropItem();
  tell([itemFailed](PlaybackSessionObserver& observer) { observer.playbackFailed(itemFailed); });
}

void PlaybackSession::itemReady() {
  // started_ is never cleared, so "first" is true only for the session's first ready item, not for
  // each episode's.
  const bool first = !started_;
  // A pause before the item was ready stays a pause.
  if (phase_ == Phase::Loading) moveTo(Phase::Playing);
  tell([first](PlaybackSessionObserver& observer) { observer.playbackItemReady(first); });
  // The notice is asked for once per episode, since playOther sets noticeDue_ again, and only for
  // online play.
  if (noticeDue_ && !visit_.isLocal) {
    noticeDue_ = false;
    askForNotice();
  }
  if (first) {
    reportAction("start");
    started_ = true;
    // Resuming needs both readiness and the length; whichever of itemReady and lengthLoaded comes
    // second triggers it.
    resume_.pending = true;
    resumeWhenKnown();
  } else if (!returnTo_) {
    reportAction("switch");
  }
  if (returnTo_) {
    const double position = *returnTo_;
    returnTo_.reset();
    // The saved position becomes a fraction of the current length: 600 s of 1200 s gives 0.5.
    seekToFraction(static_cast<float>(position / length_));
  }
}

void PlaybackSession::resumeWhenKnown() {
  // Both flags are cleared or checked here, so a resume happens at most once per request.
  if (!resume_.pending || !resume_.lengthKnown) return;
  resume_.pending = false;
  resumeOrSkip();
}

// The history's position of the same kind of play, else (online) the source's opening skip.
void PlaybackSession::resumeOrSkip() {
  const auto record = WatchHistory::query(
      WatchHistory::videoKey(*visit_.videoInfo, *visit_.siteInfo, *visit_.videoPlay), visit_.isLocal);
  double fraction = 0;
  if (record) {
    const float playtime = floatValue(valueForKey(*record, "playtime"));
    // A stored playtime of 300 s with a length of 1200 s resumes at 0.25; a playtime of 0 starts
    // from the beginning.
    fraction = playtime != 0 ? playtime / length_ : 0;
  } else if (!visit_.isLocal) {
    const float skip = visit_.siteInfo->skip;
    // A skip of one second or less means no opening skip, and no seek is made at all.
    if (skip <= 1.0f) return;
    fraction = skip / length_;
  }
  seekToFraction(static_cast<float>(fraction));
}

// The engine reads the cached playlist as it plays: its item's duration is the cached part.
void PlaybackSession::syncCachedLength() {
  const auto item = player_ ? player_->currentItem() : nullptr;
  // Each tick takes the item's current duration as the length, so length_ grows as the cache
  // grows.
  if (item) takeCachedLength(*item);
  if (!SqliteHandle::completedByVideo(Value(visit_.videoInfo->vid.value_or("")),
                                      Value(visit_.siteInfo->site.value_or("")),
                                      Value(CommonFunction::episodeNumberText(visit_.videoPlay->number)))) {
    return;
  }
  // Once the database reports the episode complete, the polling stops.
  if (syncTimer_) syncTimer_->invalidate();
  syncTimer_.reset();
  // The engine's read of the finished playlist may still be to come: the length follows it.
  if (item) {
    // The duration observer keeps updating the length after polling has stopped; dropItem removes
    // it.
    item->addDurationObserver(
        sharedFrom(this), [](PlaybackSession& session, AVPlayerItem& changed) { session.takeCachedLength(changed); });
  }
}

void PlaybackSession::takeCachedLength(const AVPlayerItem& item) {
  const double seconds = item.duration().seconds();
  // A non-finite duration, such as an indefinite one, is stored as 0.
  length_ = std::isfinite(seconds) ? seconds : 0;
  itemLength_ = static_cast<float>(length_);
}

void PlaybackSession::clockTicked() {
  // With no player or no item, the position is 0.
  position_ = player_ && player_->currentItem() ? player_->currentTime().seconds() : 0;
  tell([](PlaybackSessionObserver& observer) { observer.playbackPositionChanged(); });
}

// ---- Controls ------------------------------------------------------------------------------------

std::optional<bool> PlaybackSession::togglePlay() {
  // A tap during Loading pauses too, and the item stays paused when it becomes ready.
  if (phase_ == Phase::Loading || phase_ == Phase::Playing) {
    player_->pause();
    moveTo(Phase::Paused);
    return false;
  }
  // nullopt means the tap changed nothing, in any phase other than the three handled here.
  if (phase_ != Phase::Paused) return std::nullopt;
  reportAction("recovery");
  resume();
  return true;
}

void PlaybackSession::resume() {
  player_->play();
  // If the item is not ready yet, the phase goes back to Loading rather than Playing.
  moveTo(itemIsReady() ? Phase::Playing : Phase::Loading);
}

void PlaybackSession::pause() {
  // Outside Loading and Playing, only the player is paused and the phase stays as it is.
  if (player_) player_->pause();
  if (phase_ == Phase::Loading || phase_ == Phase::Playing) moveTo(Phase::Paused);
}

void PlaybackSession::seekToFraction(float fraction) {
  // The position is recorded even when no seek follows, so history and the clock read the target.
  position_ = fraction * length_;
  const auto target = PlayerSeek::target(length_, fraction, itemLength_);
  // PlayerSeek::target can refuse the seek; then no seek starts and no observer is told.
  if (!target || !player_) return;
  tell([](PlaybackSessionObserver& observer) { observer.playbackSeekStarted(); });
  player_->seekToTime(CMTime::make(*target, 1), weakBind(sharedFrom(this), [](PlaybackSession& session, bool finished) {
                        // An interrupted seek reports nothing. A finished one restarts playback
                        // only if the session is still playing.
                        if (!finished) return;
                        session.tell([](PlaybackSessionObserver& observer) { observer.playbackWaitOver(); });
                        if (session.isPlaying() && session.player_) session.player_->play();
                      }));
}

// ---- Episodes, definitions and sources -----------------------------------------------------------

void PlaybackSession::buildEpisodes() {
  if (!series_ || !visit_.siteInfo) return;
  for (const auto& group : visit_.siteInfo->siteSubMovies) {
    if (!group) continue;
    for (const auto& episode : group->subMovies) {
      // Null groups and null episodes are left out of the flat list.
      if (episode) episodes_.push_back(episode);
    }
  }
  // The stable sort keeps episodes with equal numbers in their group order.
  std::stable_sort(episodes_.begin(), episodes_.end(),
                   [](const auto& left, const auto& right) { return left->number < right->number; });
  const auto& play = visit_.videoPlay;
  const auto playing =
      std::find_if(episodes_.begin(), episodes_.end(), [&](const auto& episode) { return play && episode->vid == play->vid; });
  // The index is that of the visit's episode by vid, else 0.
  episodeIndex_ = playing == episodes_.end() ? 0 : static_cast<size_t>(playing - episodes_.begin());
}

void PlaybackSession::moveToEpisode(size_t index) {
  if (index >= episodes_.size() || phase_ == Phase::Closed) return;
  // History is written for the episode being left before the switch.
  addHistory();
  moveTo(Phase::Resolving);
  episodeIndex_ = index;
  playOther();
}

void PlaybackSession::playOther() {
  // episodeIndex_ must already be in range; both callers check it against episodes_.size().
  visit_.videoPlay = episodes_[episodeIndex_];
  // Until its own item ticks, the episode has played nothing: a close writes it from its start.
  position_ = length_ = itemLength_ = 0;
  definitionName_.reset();
  tell([](PlaybackSessionObserver& observer) { observer.playbackDefinitionChanged(); });
  chooseAddress();
  noticeDue_ = true;
  // Cancels any pending hand-over for the previous episode.
  cancelDelayedCalls();
  tell([](PlaybackSessionObserver& observer) { observer.playbackEpisodeMoving(); });
  dropItem();
  // Any method other than 0 goes through sniffing here, unlike in start.
  if (visit_.videoPlay->playMethod != 0) {
    sniff();
    return;
  }
  // A sniff still running is for the episode being left.
  if (parser_) parser_->stopParse();
  // The hand-over is delayed by kReplaceDelay after the old item is dropped.
  performAfter("handItemOver", kReplaceDelay, &PlaybackSession::handItemOver);
}

void PlaybackSession::itemEnded(const NSNotification& note) {
  // Only an end while an item is live counts.
  if (phase_ != Phase::Loading && phase_ != Phase::Playing && phase_ != Phase::Paused) return;
  const auto observer = observer_.lock();
  // An end is ignored when isPlaying() is false and the observer reports an ad on screen.
  if (!isPlaying() && observer && observer->playbackAdIsUp()) return;
  const auto current = player_ ? player_->currentItem() : nullptr;
  // Notifications from any item other than the current one are ignored.
  if (current && note.object() != ObjectId(current.get())) return;
  addHistory();
  moveTo(Phase::Ended);
  // The index is advanced before the check, so after the last episode it equals episodes_.size().
  ++episodeIndex_;
  if (!series_ || episodeIndex_ >= episodes_.size()) {
    tell([](PlaybackSessionObserver& listener) { listener.playbackReachedLastEnd(); });
    return;
  }
  // Ended to Resolving is an allowed move, so the next episode starts through the usual path.
  moveTo(Phase::Resolving);
  playOther();
}

std::vector<std::string> PlaybackSession::definitionNames() const {
  std::vector<std::string> names;
  const auto& play = visit_.videoPlay;
  if (!play || !play->play_urls.is_object()) return names;
  // Titles come in play_urls' own iteration order.
  for (const auto& [key, url] : play->play_urls.items()) names.push_back(PlayAddress::definitionTitle(key));
  return names;
}

void PlaybackSession::switchDefinition(const std::string& name) {
  if (phase_ == Phase::Closed || !visit_.videoPlay) return;
  // The name is stored and announced even when no key matches it.
  definitionName_ = name;
  tell([](PlaybackSessionObserver& observer) { observer.playbackDefinitionChanged(); });
  auto& play = *visit_.videoPlay;
  const auto key = PlayAddress::definitionKey(name, play.play_urls);
  if (!key) return;
  const auto defaults = NSUserDefaults::standardUserDefaults();
  // Choosing the definition already stored changes nothing more: there is no reload and no seek
  // back.
  if (defaults->stringForKey(PlayAddress::kDefinitionKey) == *key) return;
  address_ = describe(play.play_urls[*key]);
  cancelDelayedCalls();
  tell([&name](PlaybackSessionObserver& observer) { observer.playbackSwitchingDefinition(name); });
  defaults->setObject(*key, PlayAddress::kDefinitionKey);
  defaults->synchronize();
  // A position within kWatchedMargin of the end returns to 0; otherwise the current position is
  // restored once the new item is ready.
  returnTo_ = length_ - position_ < WatchHistory::kWatchedMargin ? 0 : static_cast<float>(position_);
  moveTo(Phase::Resolving);
  dropItem();
  // Only method 0 gets a new item here; other methods are left in Resolving with no item.
  if (play.playMethod == 0) performAfter("handItemOver", kReplaceDelay, &PlaybackSession::handItemOver);
}

std::vector<std::shared_ptr<SiteInfo>> PlaybackSession::otherSites() const {
  // Local visits offer no other sites.
  return visit_.isLocal ? std::vector<std::shared_ptr<SiteInfo>>{} : visit_.sites;
}

bool PlaybackSession::chooseSite(size_t index) {
  if (index >= visit_.sites.size()) return false;
  siteChanged_ = true;
  // This only records the site and sets siteChanged_; it does not restart playback.
  visit_.siteInfo = visit_.sites[index];
  return true;
}

// ---- Closing, history, reports and the server notice ---------------------------------------------

void PlaybackSession::close() {
  if (phase_ == Phase::Closed) return;
  // History is written before the move to Closed.
  addHistory();
  const bool failed = phase_ == Phase::Failed;
  moveTo(Phase::Closed);
  auto& center = NSNotificationCenter::defaultCenter();
  for (const char* name : {AVPlayerItemDidPlayToEndTimeNotification, AVPlayerItemFailedToPlayToEndTimeNotification}) {
    center.removeObserver(ObjectId(this), name, nullptr);
  }
  // The periodic observer must be removed from the same player it was added to.
  if (player_ && timeObserver_) player_->removeTimeObserver(*timeObserver_);
  timeObserver_.reset();
  // A failed session skips dropItem.
  if (!failed) dropItem();
  stopSniffing();
  if (httpServer_) httpServer_->stop();
  if (syncTimer_) syncTimer_->invalidate();
  syncTimer_.reset();
  cancelDelayedCalls();
  // A reply still under way has nobody to show it to.
  if (comm_) {
    comm_->setRequestDelegate(nullptr);
    comm_->cancelRequest();
  }
}

void PlaybackSession::addHistory() {
  const auto& visit = visit_;
  // Nothing is written without an address or in the Failed phase.
  if (address_.empty() || phase_ == Phase::Failed || !visit.videoInfo || !visit.siteInfo || !visit.videoPlay) return;
  WatchHistory::add({*visit.videoInfo, *visit.siteInfo, *visit.videoPlay, address_, visit.isLocal, position_, length_});
}

void PlaybackSession::reportAction(const std::string& action) {
  if (!comm_) return;
  comm_->setNeedDecrypt(true);
  const auto& play = visit_.videoPlay;
  // A visit with no vid reports as "local".
  const auto id = play && play->vid ? *play->vid : std::string("local");
  comm_->startRequestGet(AppSettings::current().scriptAddress(AppSettings::Backend::Report, "movieview.php"), kReportKey,
                         Value{{"id", id}, {"action", action}});
}

void PlaybackSession::askForNotice() {
  if (!comm_) return;
  comm_->setNeedDecrypt(true);
  comm_->startRequestGet(AppSettings::current().scriptAddress(AppSettings::Backend::Content, "vnotice.php"), kNoticeKey,
                         Value{{"subid", visit_.videoPlay->vid.value_or("")}});
}

void PlaybackSession::apiRequestDidSucceed(const std::shared_ptr<ApiResponse>& response, Communication&) {
  // Replies to reports come through here too; each reply carries the key of its own request.
  if (phase_ == Phase::Closed || !response || response->requestKey != kNoticeKey) return;
  tell([&response](PlaybackSessionObserver& observer) { observer.playbackNoticeArrived(response->data.value); });
}

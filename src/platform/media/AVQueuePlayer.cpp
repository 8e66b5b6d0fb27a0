/*
 * Plays a queue of items front first, on the main thread. The front item is attached with
 * callbacks that hold the player weakly. While the rate is 1, a repeating timer hands it the
 * elapsed clock time. When the front item ends, its end notification is posted, the item is
 * detached and the next one is attached. Picture observers hear each picture change of the front
 * item. Periodic time observers get the current time at their interval, and at once on play, pause
 * and a finished seek. A detached item's last frame and picture are kept, so the layer still has
 * something to show.
 */
#include "platform/media/AVQueuePlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/NSTimer.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSNotificationCenter.h"

namespace {
// Playback time is handed on in ticks, so an interval counts as passed a little before it is whole.
constexpr double kIntervalSlack = 1e-6;
}  // namespace

std::shared_ptr<AVQueuePlayer> AVQueuePlayer::queuePlayerWithItems(std::vector<std::shared_ptr<AVPlayerItem>> items) {
  MainThread::assertCurrent();
  std::shared_ptr<AVQueuePlayer> player(new AVQueuePlayer());
  for (auto& item : items) {
    // Null items are dropped from the queue.
    if (item) player->items_.push_back(std::move(item));
  }
  // Only the front item is attached; the rest wait until they reach the front.
  if (!player->items_.empty()) player->attach(player->items_.front());
  return player;
}

AVQueuePlayer::~AVQueuePlayer() {
  if (ticker_) ticker_->invalidate();
  // Detaching the front item clears its callbacks and ends any pending seek unfinished.
  if (!items_.empty()) items_.front()->detach();
}

void AVQueuePlayer::play() {
  MainThread::assertCurrent();
  // The rate here is only ever 0 or 1. Calling play twice does nothing, so the item is not told
  // twice and no extra report is made.
  if (rate_ == 1) return;
  rate_ = 1;
  if (const auto item = currentItem()) item->playingChanged(true);
  updateTicking();
  reportTime(true);
}

void AVQueuePlayer::pause() {
  MainThread::assertCurrent();
  if (rate_ == 0) return;
  rate_ = 0;
  if (const auto item = currentItem()) item->playingChanged(false);
  updateTicking();
  reportTime(true);
}

std::shared_ptr<AVPlayerItem> AVQueuePlayer::currentItem() const {
  return items_.empty() ? nullptr : items_.front();
}

std::optional<VideoFrame> AVQueuePlayer::lastFrame() const {
  if (const auto item = currentItem()) {
    if (auto frame = item->lastFrame()) return frame;
  }
  // Falls back to the frame kept from the last detached item, or to nothing before any item was
  // detached.
  return lastShown_;
}

std::optional<VideoPicture> AVQueuePlayer::picture() const {
  if (const auto item = currentItem()) {
    if (auto shown = item->picture()) return shown;
  }
  return lastPicture_;
}

void AVQueuePlayer::setPictureSurface(const PictureSurface& surface) {
  MainThread::assertCurrent();
  // An unchanged surface is not passed on again, even though the layer sets it on every paint.
  if (surface == surface_) return;
  surface_ = surface;
  if (const auto item = currentItem()) item->setPictureSurface(surface_);
}

bool AVQueuePlayer::isLate(const VideoPicture& picture) const {
  const auto item = currentItem();
  const auto own = item ? item->picture() : std::nullopt;
  // Only the front item's own current picture can be late. A picture kept from a detached item
  // never is, so the layer draws it.
  return own && own->pixels == picture.pixels && item->isLate(picture);
}

void AVQueuePlayer::pictureDrawn(const VideoPicture& picture) {
  const auto item = currentItem();
  const auto own = item ? item->picture() : std::nullopt;
  // A picture counts as drawn only when it is still the front item's own.
  if (own && own->pixels == picture.pixels) item->pictureDrawn(picture);
}

uint64_t AVQueuePlayer::addPictureObserver(std::function<void()> observer) {
  pictureObservers_.emplace_back(nextObserver_, std::move(observer));
  // Picture and time observers share one counter that only grows, so a token is never reused.
  return nextObserver_++;
}

void AVQueuePlayer::removePictureObserver(uint64_t token) {
  std::erase_if(pictureObservers_, [token](const auto& entry) { return entry.first == token; });
}

void AVQueuePlayer::notePictureChange() {
  // An observer may remove itself while it is told.
  const auto observers = pictureObservers_;
  for (const auto& told : observers) {
    const bool registered = std::any_of(pictureObservers_.begin(), pictureObservers_.end(),
                                        [&told](const auto& entry) { return entry.first == told.first; });
    if (registered) told.second();
  }
}

CMTime AVQueuePlayer::currentTime() const { return items_.empty() ? CMTime::zero() : items_.front()->currentTime(); }

void AVQueuePlayer::replaceCurrentItemWithPlayerItem(std::shared_ptr<AVPlayerItem> item) {
  MainThread::assertCurrent();
  // Passing the current item again is no change, as is passing null when the queue is already
  // empty. Otherwise the new item takes the front place, ahead of the items still queued.
  if (item == currentItem()) return;
  if (!items_.empty()) {
    detach(items_.front());
    items_.pop_front();
  }
  if (item) {
    items_.push_front(std::move(item));
    attach(items_.front());
  }
  // The timer may have to stop (no item is left) or be retimed (the new item has a different
  // picture interval).
  updateTicking();
}

void AVQueuePlayer::seekToTime(CMTime time, std::function<void(bool finished)> completion) {
  MainThread::assertCurrent();
  const auto item = currentItem();
  if (!item) {
    // With no item the seek fails, and its completion still runs later rather than at once.
    if (completion) RunLoop::main().post([completion = std::move(completion)] { completion(false); });
    return;
  }
  // The observers hear the jump before the app's completion runs.
  std::weak_ptr<AVQueuePlayer> weakSelf = weak_from_this();
  item->seek(time.seconds(), [weakSelf, completion = std::move(completion)](bool finished) {
    // Only a finished seek forces a time report. A player that has gone by then is skipped, but
    // the app's completion still runs.
    if (const auto self = weakSelf.lock(); self && finished) self->reportTime(true);
    if (completion) completion(finished);
  });
}

AVQueuePlayer::TimeObserver AVQueuePlayer::addPeriodicTimeObserverForInterval(CMTime interval,
                                                                               std::function<void(CMTime)> block) {
  MainThread::assertCurrent();
  const double seconds = interval.seconds();
  // A non-finite or non-positive interval falls back to kTickInterval.
  timeObservers_.push_back({nextObserver_, std::isfinite(seconds) && seconds > 0 ? seconds : kTickInterval,
                            std::move(block), std::nullopt});
  return nextObserver_++;
}

void AVQueuePlayer::removeTimeObserver(TimeObserver observer) {
  MainThread::assertCurrent();
  std::erase_if(timeObservers_, [observer](const PeriodicObserver& entry) { return entry.token == observer; });
}

void AVQueuePlayer::attach(const std::shared_ptr<AVPlayerItem>& item) {
  std::weak_ptr<AVQueuePlayer> weakSelf = weak_from_this();
  item->attach(
      [weakSelf](AVPlayerItem& ended, bool failed, const std::optional<NSError>& error) {
        if (const auto self = weakSelf.lock()) self->itemEnded(ended, failed, error);
      },
      [weakSelf] {
        if (const auto self = weakSelf.lock()) self->notePictureChange();
      });
  // The new item gets the current surface and the playing state at once, without waiting for the
  // next paint or play.
  item->setPictureSurface(surface_);
  if (rate_ > 0) item->playingChanged(true);
}

void AVQueuePlayer::detach(const std::shared_ptr<AVPlayerItem>& item) {
  // The last frame and picture are kept so the layer shows them after the item goes.
  if (auto frame = item->lastFrame()) lastShown_ = frame;
  if (auto shown = item->picture()) lastPicture_ = shown;
  item->detach();
  // Clearing lastReported makes each observer's next report due at once for the next item.
  for (auto& observer : timeObservers_) observer.lastReported.reset();
}

void AVQueuePlayer::itemEnded(AVPlayerItem& item, bool failed, const std::optional<NSError>& error) {
  const auto ended = currentItem();
  // An end from an item that is no longer at the front is ignored.
  if (ended.get() != &item) return;
  // Notification observers may let go of the player while it posts.
  const auto keepAlive = shared_from_this();
  Value userInfo = nullptr;
  // The error's localized description goes in the user info under "error".
  if (error) userInfo = Value{{"error", error->localizedDescription()}};
  NSNotificationCenter::defaultCenter().postNotificationName(
      failed ? AVPlayerItemFailedToPlayToEndTimeNotification : AVPlayerItemDidPlayToEndTimeNotification,
      ObjectId(ended.get()), userInfo);
  // An observer may have replaced the item already.
  if (currentItem() != ended) return;
  detach(ended);
  items_.pop_front();
  if (!items_.empty()) attach(items_.front());
  updateTicking();
}

void AVQueuePlayer::updateTicking() {
  const bool wanted = rate_ > 0 && !items_.empty();
  const double interval = wantedTickInterval();
  // Nothing changes when the timer's running state is already right and, if it is running, its
  // interval still matches the one wanted.
  if (wanted == (ticker_ != nullptr) && (!wanted || interval == tickInterval_)) return;
  if (ticker_) {
    ticker_->invalidate();
    ticker_.reset();
  }
  if (!wanted) return;
  // A retimed timer starts from now, which is the last tick's time when a tick retimes it.
  lastTick_ = Clock::current()->now();
  tickInterval_ = interval;
  ticker_ = NSTimer::scheduledTimerWithTimeInterval(interval, shared_from_this(), &AVQueuePlayer::tick, true);
}

double AVQueuePlayer::wantedTickInterval() const {
  const auto item = currentItem();
  const auto pictures = item ? item->pictureInterval() : std::nullopt;
  if (!pictures || !std::isfinite(*pictures)) return kTickInterval;
  // For example, a picture interval below kShortestTickInterval ticks at kShortestTickInterval. A
  // missing or infinite one ticks at kTickInterval.
  return std::clamp(*pictures, kShortestTickInterval, kTickInterval);
}

void AVQueuePlayer::tick() {
  const auto now = Clock::current()->now();
  // Elapsed time comes from the clock rather than the timer's interval, so a timer that fires late
  // still advances playback by the real time that passed.
  const double elapsed = std::chrono::duration<double>(now - lastTick_).count();
  lastTick_ = now;
  const auto item = currentItem();
  // With no item, lastTick_ is still moved on, so a later item does not receive the gap.
  if (!item) return;
  // The advance may end the item, and notification observers may let go of the player.
  const auto keepAlive = shared_from_this();
  item->advancePlayback(elapsed);
  // The item may have ended, and the app may have replaced it, inside the advance.
  if (currentItem() != item) return;
  reportTime(false);
  // The item learns its pictures' rate as it opens.
  updateTicking();
}

void AVQueuePlayer::reportTime(bool always) {
  const double now = currentTime().seconds();
  // Blocks may add or remove observers; each is looked up again by its token.
  std::vector<TimeObserver> tokens;
  for (const auto& observer : timeObservers_) tokens.push_back(observer.token);
  for (const auto token : tokens) {
    const auto entry = std::find_if(timeObservers_.begin(), timeObservers_.end(),
                                    [token](const PeriodicObserver& observer) { return observer.token == token; });
    if (entry == timeObservers_.end()) continue;
    // An observer is due when the report is forced, when it was never reported, or when the time
    // moved at least its interval either way. For example, with an interval of 0.5, a last report
    // at 1.0 and now at 1.4999995: 0.4999995 + 0.000001 ≥ 0.5, so it is due.
    const bool due = always || !entry->lastReported || std::abs(now - *entry->lastReported) + kIntervalSlack >= entry->interval;
    if (!due) continue;
    entry->lastReported = now;
    // The block is copied so it may remove its own observer while it runs. The time is read again
    // for the call because an earlier block may have changed it.
    const auto block = entry->block;
    if (block) block(currentTime());
  }
}

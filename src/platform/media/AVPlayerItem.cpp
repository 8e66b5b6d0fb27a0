/*
 * Base behaviour shared by every playable item. Status and duration changes notify their observers
 * on the main thread. Seeks are numbered so that only the latest one can finish. attach and detach
 * wire the player's end and picture callbacks in and out. The engine's subclass calls the
 * protected setters and seekLanded, while the player calls seek, attach and detach.
 */
#include "platform/media/AVPlayerItem.h"

#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/media/MediaEngine.h"

std::shared_ptr<AVPlayerItem> AVPlayerItem::playerItemWithURL(const MediaURL& url) {
  return MediaEngine::current()->makeItem(url);
}

AVPlayerItem::AVPlayerItem(MediaURL url) : url_(std::move(url)), asset_(std::make_shared<AVAsset>()) {}

void AVPlayerItem::setStatus(AVPlayerItemStatus status, std::optional<NSError> error) {
  MainThread::assertCurrent();
  // Setting the same status again is ignored entirely, including any new error passed with it.
  if (status == status_) return;
  status_ = status;
  error_ = std::move(error);
  // An observer may let the item go while it is told.
  const auto keepAlive = shared_from_this();
  statusObservers_.tell(*this);
}

void AVPlayerItem::setDuration(CMTime duration) {
  MainThread::assertCurrent();
  if (duration == duration_) return;
  duration_ = duration;
  const auto keepAlive = shared_from_this();
  durationObservers_.tell(*this);
}

void AVPlayerItem::finishPlayback(PlaybackEnd end, std::optional<NSError> error) {
  MainThread::assertCurrent();
  if (!endHandler_) return;
  // The handler is copied because it may detach the item, which clears endHandler_ while the
  // handler is still running.
  const auto handler = endHandler_;
  handler(*this, end == PlaybackEnd::Failed, error);
}

void AVPlayerItem::seek(double seconds, std::function<void(bool finished)> completion) {
  // A new seek first ends the earlier one unfinished. For example, with seek 1 pending, seek 2
  // posts false to seek 1's completion, and a late seekLanded(1) is then ignored because the
  // numbers differ.
  endPendingSeek();
  pendingSeek_ = PendingSeek{++seekCount_, std::move(completion)};
  startSeek(seconds, seekCount_);
}

void AVPlayerItem::seekLanded(uint64_t seekNumber) {
  if (!pendingSeek_ || pendingSeek_->number != seekNumber) return;
  auto completion = std::move(pendingSeek_->completion);
  pendingSeek_.reset();
  // The completion is posted rather than called, so it runs on a later pass of the main loop, as
  // the header promises.
  if (completion) RunLoop::main().post([completion = std::move(completion)] { completion(true); });
}

void AVPlayerItem::endPendingSeek() {
  if (!pendingSeek_) return;
  auto completion = std::move(pendingSeek_->completion);
  pendingSeek_.reset();
  if (completion) RunLoop::main().post([completion = std::move(completion)] { completion(false); });
}

void AVPlayerItem::pictureChanged() {
  MainThread::assertCurrent();
  if (pictureHandler_) pictureHandler_();
}

void AVPlayerItem::attach(EndHandler handler, std::function<void()> pictureHandler) {
  endHandler_ = std::move(handler);
  pictureHandler_ = std::move(pictureHandler);
  attached();
}

void AVPlayerItem::detach() {
  endHandler_ = nullptr;
  pictureHandler_ = nullptr;
  // Any pending seek is ended unfinished before the engine is told to stop its work.
  endPendingSeek();
  detached();
}

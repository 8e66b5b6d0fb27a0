#include "platform/media/AVPlayerItem.h"

#include <algorithm>

#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/media/MediaEngine.h"

std::shared_ptr<AVPlayerItem> AVPlayerItem::playerItemWithURL(const MediaURL& url) {
  return MediaEngine::current()->makeItem(url);
}

AVPlayerItem::AVPlayerItem(MediaURL url) : url_(std::move(url)), asset_(std::make_shared<AVAsset>()) {}

void AVPlayerItem::removeStatusObserver(ObjectId observer) {
  const auto removed = std::erase_if(statusObservers_, [&](const StatusObserver& entry) {
    return entry.observer == observer;
  });
  if (removed == 0) ++unmatchedStatusRemovals_;
}

void AVPlayerItem::setStatus(AVPlayerItemStatus status, std::optional<NSError> error) {
  MainThread::assertCurrent();
  if (status == status_) return;
  status_ = status;
  error_ = std::move(error);
  // An observer may remove itself or others while it is told: each is looked up again before its call.
  const auto keepAlive = shared_from_this();
  const auto observers = statusObservers_;
  for (const auto& entry : observers) {
    const bool stillRegistered = std::any_of(statusObservers_.begin(), statusObservers_.end(),
                                             [&](const StatusObserver& live) { return live.observer == entry.observer; });
    if (stillRegistered && !entry.notify(*this)) {
      std::erase_if(statusObservers_, [&](const StatusObserver& live) { return live.observer == entry.observer; });
    }
  }
}

void AVPlayerItem::finishPlayback(PlaybackEnd end, std::optional<NSError> error) {
  MainThread::assertCurrent();
  if (!endHandler_) return;
  const auto handler = endHandler_;
  handler(*this, end == PlaybackEnd::Failed, error);
}

void AVPlayerItem::seek(double seconds, std::function<void(bool finished)> completion) {
  endPendingSeek();
  pendingSeek_ = PendingSeek{++seekCount_, std::move(completion)};
  startSeek(seconds, seekCount_);
}

void AVPlayerItem::seekLanded(uint64_t seekNumber) {
  if (!pendingSeek_ || pendingSeek_->number != seekNumber) return;
  auto completion = std::move(pendingSeek_->completion);
  pendingSeek_.reset();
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
  endPendingSeek();
  detached();
}

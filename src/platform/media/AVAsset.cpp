/*
 * Tracks the asset's one loadable key, "duration", through a status guarded by one mutex. Load
 * requests queue their handlers while the status is Unknown or Loading. The engine's
 * completeDuration or failDuration then moves it, only once, to Loaded or Failed and runs the
 * queued handlers outside the lock. cancelLoading drops the queued handlers instead. After Loaded
 * or Failed, a later request runs its handler at once; after a cancel it is dropped.
 */
#include "platform/media/AVAsset.h"

#include <algorithm>

namespace {
constexpr const char* kDurationKey = "duration";
}

void AVAsset::loadValuesAsynchronouslyForKeys(const std::vector<std::string>& keys, Completion handler) {
  // A null handler, or a key list without "duration", does nothing and does not move the status to
  // Loading.
  if (!handler || std::find(keys.begin(), keys.end(), kDurationKey) == keys.end()) return;
  {
    std::lock_guard lock(mutex_);
    if (status_ == AVKeyValueStatus::Unknown || status_ == AVKeyValueStatus::Loading) {
      status_ = AVKeyValueStatus::Loading;
      handlers_.push_back(std::move(handler));
      return;
    }
    if (status_ == AVKeyValueStatus::Cancelled) return;
  }
  // The status is Loaded or Failed here. The handler runs on the caller's thread after the lock is
  // released, so it may query the asset.
  handler();
}

AVKeyValueStatus AVAsset::statusOfValueForKey(const std::string& key, std::optional<NSError>* error) const {
  if (key != kDurationKey) return AVKeyValueStatus::Unknown;
  std::lock_guard lock(mutex_);
  if (error) *error = error_;
  return status_;
}

CMTime AVAsset::duration() const {
  std::lock_guard lock(mutex_);
  return duration_;
}

void AVAsset::completeDuration(CMTime duration) { finish(AVKeyValueStatus::Loaded, duration, std::nullopt); }

void AVAsset::failDuration(NSError error) {
  finish(AVKeyValueStatus::Failed, CMTime::indefiniteTime(), std::move(error));
}

void AVAsset::cancelLoading() {
  std::lock_guard lock(mutex_);
  if (status_ == AVKeyValueStatus::Loaded || status_ == AVKeyValueStatus::Failed) return;
  status_ = AVKeyValueStatus::Cancelled;
  handlers_.clear();
}

void AVAsset::finish(AVKeyValueStatus status, CMTime duration, std::optional<NSError> error) {
  std::vector<Completion> handlers;
  {
    std::lock_guard lock(mutex_);
    // Only the first ending counts: a completion after a cancel, or a second completion, changes
    // nothing.
    if (status_ != AVKeyValueStatus::Unknown && status_ != AVKeyValueStatus::Loading) return;
    status_ = status;
    duration_ = duration;
    error_ = std::move(error);
    handlers.swap(handlers_);
  }
  // Handlers run on the finishing thread after the lock is released, so they can read status and
  // duration without deadlock.
  for (const auto& handler : handlers) handler();
}

#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSError.h"
#include "platform/media/CMTime.h"

enum class AVKeyValueStatus { Unknown = 0, Loading = 1, Loaded = 2, Failed = 3, Cancelled = 4 };

// The asset behind an item, whose one loadable key is "duration". The engine completes the load on
// its own worker thread (a fake on whichever thread a test chooses), and the completion handlers run
// there: the app hands its screen work to the main loop itself. A handler asked for after the load
// has completed runs at once on the caller's thread. Thread-safe.
class AVAsset {
 public:
  using Completion = std::function<void()>;

  // Only "duration" is loadable; other keys are ignored.
  void loadValuesAsynchronouslyForKeys(const std::vector<std::string>& keys, Completion handler);
  AVKeyValueStatus statusOfValueForKey(const std::string& key, std::optional<NSError>* error = nullptr) const;
  // Indefinite for a live stream (a playlist without an end tag) and before the load.
  CMTime duration() const;

  // The engine's side: the duration is known (possibly indefinite), or it cannot be.
  void completeDuration(CMTime duration);
  void failDuration(NSError error);
  // A load that will never complete (the item went away) ends as cancelled, without handlers.
  void cancelLoading();

 private:
  void finish(AVKeyValueStatus status, CMTime duration, std::optional<NSError> error);

  mutable std::mutex mutex_;
  AVKeyValueStatus status_ = AVKeyValueStatus::Unknown;
  CMTime duration_ = CMTime::indefiniteTime();
  std::optional<NSError> error_;
  std::vector<Completion> handlers_;
};

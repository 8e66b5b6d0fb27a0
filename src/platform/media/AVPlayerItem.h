#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/foundation/NSError.h"
#include "platform/foundation/ObjectId.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/media/AVAsset.h"
#include "platform/media/CMTime.h"
#include "platform/media/ItemObservers.h"
#include "platform/media/MediaURL.h"
#include "platform/media/PictureSurface.h"
#include "platform/media/VideoFrame.h"
#include "platform/media/VideoPicture.h"

enum class AVPlayerItemStatus { Unknown = 0, ReadyToPlay = 1, Failed = 2 };

// Posted on the main loop with the item as sender, while it is still the player's current item.
inline constexpr const char* AVPlayerItemDidPlayToEndTimeNotification = "AVPlayerItemDidPlayToEndTimeNotification";
// The same for an item whose stream broke off; the user info's "error" holds the reason.
inline constexpr const char* AVPlayerItemFailedToPlayToEndTimeNotification =
    "AVPlayerItemFailedToPlayToEndTimeNotification";

// One stream to play. Its status starts unknown (0) and goes to ready (1) once the stream is open
// and its first picture decoded, or to failed (2). Its duration is indefinite until the engine
// knows it; for a playlist still being written it is the length of the segments there so far, and
// grows as the engine reads the playlist again while it plays. An engine (MediaEngine) makes items
// and drives them through the hooks below; the player calls those hooks on the main thread only.
//
// Observing "status" and "duration" follows key-value observation (ItemObservers): an observer is
// called synchronously on the main thread on every change, held weakly, and removing one that is
// not registered does nothing but count it (unmatchedStatusRemovals()).
class AVPlayerItem : public std::enable_shared_from_this<AVPlayerItem> {
 public:
  // Made by the installed engine.
  static std::shared_ptr<AVPlayerItem> playerItemWithURL(const MediaURL& url);

  virtual ~AVPlayerItem() = default;
  AVPlayerItem(const AVPlayerItem&) = delete;
  AVPlayerItem& operator=(const AVPlayerItem&) = delete;

  const MediaURL& url() const { return url_; }
  AVAsset& asset() const { return *asset_; }
  AVPlayerItemStatus status() const { return status_; }
  const std::optional<NSError>& error() const { return error_; }
  CMTime duration() const { return duration_; }

  template <class T>
  void addStatusObserver(const std::shared_ptr<T>& observer,
                         std::type_identity_t<std::function<void(T& observer, AVPlayerItem& item)>> callback) {
    if (observer && callback) statusObservers_.add(ObjectId(observer.get()), weakBind(observer, std::move(callback)));
  }
  void removeStatusObserver(ObjectId observer) { statusObservers_.remove(observer); }
  size_t unmatchedStatusRemovals() const { return statusObservers_.unmatchedRemovals(); }
  template <class T>
  void addDurationObserver(const std::shared_ptr<T>& observer,
                           std::type_identity_t<std::function<void(T& observer, AVPlayerItem& item)>> callback) {
    if (observer && callback) durationObservers_.add(ObjectId(observer.get()), weakBind(observer, std::move(callback)));
  }
  void removeDurationObserver(ObjectId observer) { durationObservers_.remove(observer); }

  // Seconds from the start of the stream of the picture now due; zero before the first.
  virtual CMTime currentTime() const = 0;
  // The last picture that fell due, for the player layer.
  virtual std::optional<VideoFrame> lastFrame() const = 0;
  // The pixels to draw: the newest picture made for the surface the player was given (it may lag
  // lastFrame() by the time its making takes). None before the first, or without a surface.
  virtual std::optional<VideoPicture> picture() const { return std::nullopt; }
  // The shortest time between two of its pictures, once known; the player refreshes as often as
  // that, within its bounds.
  virtual std::optional<double> pictureInterval() const { return std::nullopt; }
  // Whether the picture's time to be drawn has passed (a later one is due by the clock now): a
  // layer drops it rather than show it late.
  virtual bool isLate(const VideoPicture& /*picture*/) const { return false; }

 protected:
  enum class PlaybackEnd { PlayedToEnd, Failed };

  explicit AVPlayerItem(MediaURL url);

  // Main thread. Observers hear every change; setting the same status again is no change.
  void setStatus(AVPlayerItemStatus status, std::optional<NSError> error = std::nullopt);
  // Main thread, the same for the duration.
  void setDuration(CMTime duration);
  // Main thread: the stream ran out (or broke off) while this item was being played.
  void finishPlayback(PlaybackEnd end, std::optional<NSError> error = std::nullopt);
  // Main thread: the seek of that number landed. Later seeks and detaching end earlier ones
  // unfinished; the completion runs on a later pass either way.
  void seekLanded(uint64_t seekNumber);
  // Main thread: the pending seek ends unfinished.
  void endPendingSeek();
  bool isSeeking() const { return pendingSeek_.has_value(); }
  std::shared_ptr<AVAsset> sharedAsset() const { return asset_; }
  // Main thread: picture() changed, so the layer draws again.
  void pictureChanged();

 private:
  friend class AVQueuePlayer;

  // Hooks for the engine, called by the player on the main thread.
  // The player starts showing the item; it may already be open.
  virtual void attached() {}
  // Playback time ran on by `seconds` (only while playing): pictures fall due.
  virtual void advancePlayback(double seconds) = 0;
  // The player started (true) or stopped (false) playing the item: its sound starts or stops.
  virtual void playingChanged(bool /*playing*/) {}
  // A seek to a whole-second position begins; the engine calls seekLanded(seekNumber) when done.
  virtual void startSeek(double seconds, uint64_t seekNumber) = 0;
  // The player let the item go: stop the work behind it.
  virtual void detached() {}
  // The surface its pictures are drawn into, told whenever the player learns it and when it changes.
  virtual void setPictureSurface(const PictureSurface& /*surface*/) {}
  // A layer drew the picture (the first time it drew that one).
  virtual void pictureDrawn(const VideoPicture& /*picture*/) {}

  using EndHandler = std::function<void(AVPlayerItem& item, bool failed, const std::optional<NSError>& error)>;
  void seek(double seconds, std::function<void(bool finished)> completion);
  void attach(EndHandler handler, std::function<void()> pictureHandler);
  void detach();

  struct PendingSeek {
    uint64_t number;
    std::function<void(bool finished)> completion;
  };

  MediaURL url_;
  std::shared_ptr<AVAsset> asset_;
  AVPlayerItemStatus status_ = AVPlayerItemStatus::Unknown;
  std::optional<NSError> error_;
  CMTime duration_ = CMTime::indefiniteTime();
  ItemObservers statusObservers_;
  ItemObservers durationObservers_;
  EndHandler endHandler_;
  std::function<void()> pictureHandler_;
  std::optional<PendingSeek> pendingSeek_;
  uint64_t seekCount_ = 0;
};

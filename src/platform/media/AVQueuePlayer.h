#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSError.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/CMTime.h"

class NSTimer;

// The player of a queue of items; the app keeps one item in it and replaces it. Playback time runs
// on the main loop's clock (virtual in tests): while the rate is 1 a timer on the loop hands each
// elapsed span to the current item, which lets its pictures fall due. The timer runs as often as the
// item's pictures come, at least kTickInterval apart and at most kShortestTickInterval, the display's
// refresh, so that no picture of a faster stream falls due behind another in one tick. Periodic time observers are
// called on the main loop every interval of playback time, and at once when time jumps (a seek) or
// the rate changes. At the end of an item the played-to-end (or failed-to-play-to-end)
// notification is posted while it is still the current item; then the queue moves on, to no item
// when it was the last. The layer that draws the player's pictures gives it the surface to make
// them for and hears when the picture to draw changes. Main thread only.
class AVQueuePlayer : public std::enable_shared_from_this<AVQueuePlayer> {
 public:
  using TimeObserver = uint64_t;
  // How often playback time is handed on to the item at least, and at most.
  static constexpr double kTickInterval = 1.0 / 30;
  static constexpr double kShortestTickInterval = 1.0 / 60;

  static std::shared_ptr<AVQueuePlayer> queuePlayerWithItems(std::vector<std::shared_ptr<AVPlayerItem>> items);
  ~AVQueuePlayer();
  AVQueuePlayer(const AVQueuePlayer&) = delete;
  AVQueuePlayer& operator=(const AVQueuePlayer&) = delete;

  void play();
  void pause();
  float rate() const { return rate_; }

  std::shared_ptr<AVPlayerItem> currentItem() const;
  const std::deque<std::shared_ptr<AVPlayerItem>>& items() const { return items_; }
  // The current item's time; zero without an item.
  CMTime currentTime() const;
  // The current item's last picture, or the one an item showed last before it went.
  std::optional<VideoFrame> lastFrame() const;
  // The current item's picture to draw, or the one an item made last before it went.
  std::optional<VideoPicture> picture() const;
  // The surface pictures are made for; the current item and every later one are told.
  void setPictureSurface(const PictureSurface& surface);
  // Whether the current item's own picture is too late to draw.
  bool isLate(const VideoPicture& picture) const;
  // A layer drew the picture: the current item hears it when the picture is its own.
  void pictureDrawn(const VideoPicture& picture);
  // Called whenever picture() may have changed; nothing is called after the removal.
  uint64_t addPictureObserver(std::function<void()> observer);
  void removePictureObserver(uint64_t token);

  // Null leaves no current item (playback stops); an item takes the current one's place.
  void replaceCurrentItemWithPlayerItem(std::shared_ptr<AVPlayerItem> item);

  // Seeks the current item; the completion runs on a later pass of the main loop, with finished
  // false when a later seek or a change of item came first (or there is no item).
  void seekToTime(CMTime time, std::function<void(bool finished)> completion);

  TimeObserver addPeriodicTimeObserverForInterval(CMTime interval, std::function<void(CMTime time)> block);
  // Nothing more is called after it; an unknown token is ignored.
  void removeTimeObserver(TimeObserver observer);
  size_t timeObserverCount() const { return timeObservers_.size(); }

 private:
  struct PeriodicObserver {
    TimeObserver token;
    double interval;
    std::function<void(CMTime)> block;
    std::optional<double> lastReported;
  };

  AVQueuePlayer() = default;

  void attach(const std::shared_ptr<AVPlayerItem>& item);
  void detach(const std::shared_ptr<AVPlayerItem>& item);
  void notePictureChange();
  void itemEnded(AVPlayerItem& item, bool failed, const std::optional<NSError>& error);
  // Starts, stops or retimes the timer for the rate and the current item.
  void updateTicking();
  double wantedTickInterval() const;
  void tick();
  // Calls the observers whose interval has passed, or all of them when `always`.
  void reportTime(bool always);

  std::deque<std::shared_ptr<AVPlayerItem>> items_;
  float rate_ = 0;
  std::shared_ptr<NSTimer> ticker_;
  double tickInterval_ = kTickInterval;
  Clock::TimePoint lastTick_{};
  std::vector<PeriodicObserver> timeObservers_;
  std::optional<VideoFrame> lastShown_;  // from items that have gone
  std::optional<VideoPicture> lastPicture_;  // likewise
  PictureSurface surface_;
  std::vector<std::pair<uint64_t, std::function<void()>>> pictureObservers_;
  TimeObserver nextObserver_ = 1;
};

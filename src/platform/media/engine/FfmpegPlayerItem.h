#pragma once

#include <memory>
#include <optional>

#include "platform/media/AVPlayerItem.h"

class FrameReader;

// An item of the real engine. Its FrameReader opens the stream on a worker thread as soon as the
// item exists; the duration load completes there, and the rest reaches this item on the main loop.
// Playback time runs only while a picture is waiting or the stream has ended, so a slow network
// stalls the clock rather than skipping ahead of the pictures.
class FfmpegPlayerItem : public AVPlayerItem {
 public:
  static std::shared_ptr<FfmpegPlayerItem> make(const MediaURL& url);
  ~FfmpegPlayerItem() override;

  CMTime currentTime() const override { return CMTime::fromSeconds(time_); }
  std::optional<VideoFrame> lastFrame() const override { return lastFrame_; }
  // How many pictures have fallen due since the item opened.
  long framesShown() const { return framesShown_; }

 private:
  explicit FfmpegPlayerItem(MediaURL url);

  void start();
  void opened(double frameDuration);
  void firstFrameDecoded();
  void openFailed(const std::string& reason);
  void seekFinished(uint64_t seekNumber);

  void advancePlayback(double seconds) override;
  void startSeek(double seconds, uint64_t seekNumber) override;
  void detached() override;
  void showDue();
  void endIfExhausted();

  std::unique_ptr<FrameReader> reader_;
  double playhead_ = 0;  // playback time, which pictures fall due against
  double time_ = 0;      // the time shown: the last due picture's, or a seek's target
  double frameDuration_ = 1.0 / 25;
  std::optional<VideoFrame> lastFrame_;
  long framesShown_ = 0;
  bool ended_ = false;
};

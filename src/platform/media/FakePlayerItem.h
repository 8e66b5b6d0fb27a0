#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/AVPlayerItem.h"

// An item of the fake engine, driven by a test: its status, its asset's duration (on a worker
// thread if asked) and its own, its time (which also runs with playback once ready), its end, its
// seeks, which stay pending until completed, and a picture of one colour made for the surface it
// is given.
class FakePlayerItem : public AVPlayerItem {
 public:
  explicit FakePlayerItem(MediaURL url) : AVPlayerItem(std::move(url)) {}

  void setStatus(AVPlayerItemStatus status) { AVPlayerItem::setStatus(status); }
  void fail(const std::string& reason);
  // Completes the duration load (seconds, or not a number for a live stream), on a worker thread
  // when asked so, as the real engine does; returns once the handlers have run.
  void completeDuration(double seconds, bool onWorkerThread = false);
  void failDuration();
  // The order the app relies on: the duration first, then ready.
  void becomeReady(double durationSeconds);
  // The item's own duration, as the engine tells it on the main thread (not a number: indefinite).
  void setDuration(double seconds) { AVPlayerItem::setDuration(CMTime::fromSeconds(seconds)); }

  void setCurrentTime(double seconds) { time_ = seconds; }
  void setPictureSize(int width, int height);
  // From now on the picture is of one opaque colour (bytes), at the time then current, made for
  // the surface the player gives (and again when it changes); none while the surface is unknown.
  void showSolidPicture(uint8_t red, uint8_t green, uint8_t blue);
  const PictureSurface& pictureSurface() const { return surface_; }
  // The pictures the layer said it drew, in order.
  const std::vector<VideoPicture>& drawnPictures() const { return drawn_; }
  // Its pictures count as late (their time passed) from now on, or no longer.
  void setLate(bool late) { late_ = late; }
  void playToEnd() { finishPlayback(PlaybackEnd::PlayedToEnd); }
  void failToPlayToEnd(const std::string& reason);

  // The whole seconds of every seek asked for, in order; the pending one lands with completeSeek().
  const std::vector<double>& seeks() const { return seeks_; }
  bool hasPendingSeek() const { return isSeeking(); }
  // Finished: the time jumps to the seek's target. Unfinished: the seek is dropped.
  void completeSeek(bool finished);
  bool isAttached() const { return attached_; }
  // Whether the player last said it plays the item (its sound would be heard).
  bool isPlaying() const { return playing_; }

  CMTime currentTime() const override { return CMTime::fromSeconds(time_); }
  std::optional<VideoFrame> lastFrame() const override;
  std::optional<VideoPicture> picture() const override { return picture_; }
  bool isLate(const VideoPicture&) const override { return late_; }

 private:
  void attached() override { attached_ = true; }
  void detached() override { attached_ = false; }
  void playingChanged(bool playing) override { playing_ = playing; }
  void advancePlayback(double seconds) override;
  void startSeek(double seconds, uint64_t seekNumber) override;
  void setPictureSurface(const PictureSurface& surface) override;
  void pictureDrawn(const VideoPicture& picture) override { drawn_.push_back(picture); }
  void makePicture();

  double time_ = 0;
  std::optional<std::pair<int, int>> pictureSize_;
  std::vector<double> seeks_;
  uint64_t pendingSeekNumber_ = 0;
  bool attached_ = false;
  bool playing_ = false;
  bool late_ = false;
  PictureSurface surface_;
  std::optional<uint32_t> solidColour_;  // as Cairo's 32-bit ARGB word
  std::optional<VideoPicture> picture_;
  std::vector<VideoPicture> drawn_;
};

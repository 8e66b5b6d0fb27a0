#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "platform/media/AVPlayerItem.h"
#include "platform/media/engine/FrameReader.h"

class AudioSink;
class SoundOutput;

// An item of the real engine. Its FrameReader opens the stream on a worker thread as soon as the
// item exists; the duration load completes there, and the rest reaches this item on the main loop.
// Its duration is the stream's, or for a playlist still being written the length the reader last
// read of it.
// While the player shows the item its sound plays into the engine's sink (SoundOutput), and
// playback time is where the listener is. Without sound, playback time runs with the player's
// clock, only while a picture is waiting or the stream has ended, so a slow network stalls the
// clock rather than skipping ahead of the pictures. Of the pictures due at once only the newest is
// shown: the others are late and dropped; so is one whose paint comes after its time (isLate()). Pixels are made (by the reader's worker) only for the
// surface the player gives, and only of pictures to show. With VIDEOAPP_PICTURE_LOG set, each shown
// picture is logged with the time it was shown at on the sink's time line ("picture T at sound S"),
// or on the playback clock without sound ("picture T at clock S"), and again when a layer first
// draws it ("picture T drawn at sound S").
class FfmpegPlayerItem : public AVPlayerItem {
 public:
  // A null sink: the item plays without sound.
  static std::shared_ptr<FfmpegPlayerItem> make(const MediaURL& url, std::shared_ptr<AudioSink> sink);
  ~FfmpegPlayerItem() override;

  CMTime currentTime() const override { return CMTime::fromSeconds(time_); }
  std::optional<VideoFrame> lastFrame() const override { return lastFrame_; }
  std::optional<VideoPicture> picture() const override;
  std::optional<double> pictureInterval() const override { return pictureInterval_; }
  // Late by the sound heard now: past its own length, and past kMostLate.
  bool isLate(const VideoPicture& picture) const override;
  // How long after its time a picture may still be drawn at most, whatever its length.
  static constexpr double kMostLate = 0.045;
  // How many pictures have fallen due since the item opened.
  long framesShown() const { return framesShown_; }
  // How many pictures fell due late, behind a newer one, and were never shown.
  long framesDropped() const { return framesDropped_; }
  // The most bytes of pictures its reader held at once, decoded and compressed (kept once the
  // player lets the item go).
  size_t mostPictureBytesHeld() const;

 private:
  FfmpegPlayerItem(MediaURL url, std::shared_ptr<AudioSink> sink);

  void start();
  void opened(const FrameReader::Opened& opened);
  void lengthRead(double seconds);
  void firstFrameDecoded();
  void openFailed(const std::string& reason);
  void seekFinished(uint64_t seekNumber);

  void attached() override;
  void playingChanged(bool playing) override;
  void advancePlayback(double seconds) override;
  void startSeek(double seconds, uint64_t seekNumber) override;
  void detached() override;
  void setPictureSurface(const PictureSurface& surface) override;
  void pictureDrawn(const VideoPicture& picture) override;
  // "picture T <how> S", S on the sound's time line or the playback clock.
  void logPicture(double time, const char* how) const;
  void updateSound();
  void showDue();
  void endIfExhausted();

  const std::shared_ptr<AudioSink> sink_;
  const bool logPictures_;
  std::unique_ptr<FrameReader> reader_;
  // Made when the player takes the item; it takes sound from reader_, so it goes first.
  std::unique_ptr<SoundOutput> sound_;
  double playhead_ = 0;  // playback time, which pictures fall due against
  double time_ = 0;      // the time shown: the last due picture's, or a seek's target
  double frameDuration_ = 1.0 / 25;
  std::optional<double> pictureInterval_;
  std::optional<VideoFrame> lastFrame_;
  long framesShown_ = 0;
  long framesDropped_ = 0;
  size_t mostPictureBytesHeld_ = 0;
  bool ended_ = false;
  bool playing_ = false;  // as the player last said
};

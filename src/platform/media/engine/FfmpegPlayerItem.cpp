#include "platform/media/engine/FfmpegPlayerItem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSLog.h"
#include "platform/media/engine/AudioSink.h"
#include "platform/media/engine/FrameReader.h"
#include "platform/media/engine/SoundOutput.h"
#include "platform/net/HttpRequest.h"

namespace {
constexpr const char* kEngineDomain = "AVFoundationErrorDomain";
}

std::shared_ptr<FfmpegPlayerItem> FfmpegPlayerItem::make(const MediaURL& url, std::shared_ptr<AudioSink> sink) {
  std::shared_ptr<FfmpegPlayerItem> item(new FfmpegPlayerItem(url, std::move(sink)));
  item->start();
  return item;
}

FfmpegPlayerItem::FfmpegPlayerItem(MediaURL url, std::shared_ptr<AudioSink> sink)
    : AVPlayerItem(std::move(url)), sink_(std::move(sink)), logPictures_(std::getenv("VIDEOAPP_PICTURE_LOG") != nullptr) {}

FfmpegPlayerItem::~FfmpegPlayerItem() {
  // No completion of the duration load follows an item that is gone.
  sharedAsset()->cancelLoading();
}

void FfmpegPlayerItem::start() {
  std::weak_ptr<FfmpegPlayerItem> weakSelf = std::static_pointer_cast<FfmpegPlayerItem>(shared_from_this());
  auto asset = sharedAsset();
  auto report = [weakSelf, asset](const FrameReader::Event& event) {
    // The duration completes here, on the worker; everything else is handed to the main loop. A
    // playlist's length is read before the stream opens, so the item has it by the time what the
    // duration load's handlers post reaches the main loop.
    if (const auto* opened = std::get_if<FrameReader::Opened>(&event)) {
      asset->completeDuration(CMTime::fromSeconds(opened->duration));
    } else if (const auto* failed = std::get_if<FrameReader::OpenFailed>(&event)) {
      asset->failDuration(NSError(kEngineDomain, -11800, failed->reason));
    }
    RunLoop::main().post([weakSelf, event] {
      const auto self = weakSelf.lock();
      if (!self) return;
      std::visit(
          [&self](const auto& happened) {
            using Kind = std::decay_t<decltype(happened)>;
            if constexpr (std::is_same_v<Kind, FrameReader::Opened>) self->opened(happened);
            if constexpr (std::is_same_v<Kind, FrameReader::LengthRead>) self->lengthRead(happened.seconds);
            if constexpr (std::is_same_v<Kind, FrameReader::FirstFrame>) self->firstFrameDecoded();
            if constexpr (std::is_same_v<Kind, FrameReader::OpenFailed>) self->openFailed(happened.reason);
            if constexpr (std::is_same_v<Kind, FrameReader::SeekLanded>) self->seekFinished(happened.seekNumber);
            if constexpr (std::is_same_v<Kind, FrameReader::PictureMade>) {
              if (self->reader_) self->pictureChanged();
            }
          },
          event);
    });
  };
  // The engine's requests go out as the app's own do.
  const StreamAccess access{url().isFileURL(), HttpRequest::defaultUserAgentString()};
  reader_ = std::make_unique<FrameReader>(url().address(), access, sink_ != nullptr, std::move(report));
}

void FfmpegPlayerItem::opened(const FrameReader::Opened& opened) {
  frameDuration_ = opened.frameDuration;
  pictureInterval_ = opened.pictureInterval;
  // A live stream's length is that of its playlist as it is read (lengthRead).
  if (std::isfinite(opened.duration)) setDuration(CMTime::fromSeconds(opened.duration));
}

void FfmpegPlayerItem::lengthRead(double seconds) {
  if (reader_) setDuration(CMTime::fromSeconds(seconds));
}

void FfmpegPlayerItem::firstFrameDecoded() {
  if (!reader_) return;
  // Playback starts at the first picture, whatever its time.
  if (const auto first = reader_->nextTime()) playhead_ = *first;
  // Nothing has been written yet: the sound starts with the first picture.
  if (sound_) sound_->restart(playhead_);
  showDue();
  setStatus(AVPlayerItemStatus::ReadyToPlay);
  updateSound();
}

void FfmpegPlayerItem::openFailed(const std::string& reason) {
  // An item the player let go reports nothing more.
  if (!reader_) return;
  setStatus(AVPlayerItemStatus::Failed, NSError(kEngineDomain, -11800, reason));
}

void FfmpegPlayerItem::seekFinished(uint64_t seekNumber) {
  if (!reader_ || !isSeeking()) return;
  showDue();
  seekLanded(seekNumber);
  updateSound();
}

void FfmpegPlayerItem::attached() {
  if (!sink_ || !reader_) return;
  sound_ = std::make_unique<SoundOutput>(sink_, [reader = reader_.get()] { return reader->takeSound(); }, playhead_);
  updateSound();
}

void FfmpegPlayerItem::playingChanged(bool playing) {
  playing_ = playing;
  updateSound();
}

void FfmpegPlayerItem::updateSound() {
  // Sound waits for its picture: at the start and while a seek lands.
  if (sound_) sound_->setPlaying(playing_ && status() == AVPlayerItemStatus::ReadyToPlay && !isSeeking());
}

void FfmpegPlayerItem::advancePlayback(double seconds) {
  if (!reader_ || ended_ || status() != AVPlayerItemStatus::ReadyToPlay || isSeeking()) return;
  if (const auto heard = sound_ ? sound_->heard() : std::nullopt) {
    playhead_ = heard->streamTime;
  } else {
    if (!reader_->nextTime() && !reader_->isExhausted()) return;  // waiting for the stream
    playhead_ += seconds;
  }
  showDue();
  endIfExhausted();
}

void FfmpegPlayerItem::startSeek(double seconds, uint64_t seekNumber) {
  if (!reader_) return;
  if (sound_) sound_->restart(seconds);
  updateSound();
  ended_ = false;
  playhead_ = seconds;
  time_ = seconds;
  reader_->seek(seconds, seekNumber);
}

void FfmpegPlayerItem::detached() {
  // The worker is told to stop; it finishes a read or decode under way on its own.
  sound_.reset();
  if (reader_) mostPictureBytesHeld_ = reader_->mostPictureBytesHeld();
  reader_.reset();
}

size_t FfmpegPlayerItem::mostPictureBytesHeld() const {
  return reader_ ? reader_->mostPictureBytesHeld() : mostPictureBytesHeld_;
}

void FfmpegPlayerItem::showDue() {
  // Half a picture early counts as due, so that the clock's ticks need not line up with pictures;
  // where the rate varies, half of the shortest, so that two quick pictures never fall due together.
  const auto due = reader_->takeDue(playhead_ + pictureInterval_.value_or(frameDuration_) / 2);
  if (due.empty()) return;
  time_ = due.back().time;
  // Sound alone gives sizeless pictures: the time runs, the surface stays empty.
  const auto shown = std::find_if(due.rbegin(), due.rend(), [](const VideoFrame& frame) { return frame.width > 0; });
  if (shown == due.rend()) return;
  framesDropped_ += std::count_if(shown + 1, due.rend(), [](const VideoFrame& frame) { return frame.width > 0; });
  ++framesShown_;
  lastFrame_ = *shown;
  if (logPictures_) logPicture(shown->time, "at");
  pictureChanged();
}

void FfmpegPlayerItem::logPicture(double time, const char* how) const {
  if (const auto heard = sound_ ? sound_->heard() : std::nullopt) {
    NSLog("picture %.3f %s sound %.3f", time, how, heard->sinkTime);
  } else {
    NSLog("picture %.3f %s clock %.3f", time, how, playhead_);
  }
}

bool FfmpegPlayerItem::isLate(const VideoPicture& picture) const {
  // Between ticks only the sound's clock runs on; the player's own waits for the next tick.
  const auto heard = sound_ && playing_ ? sound_->heard() : std::nullopt;
  return heard && heard->streamTime > picture.time + std::max(frameDuration_, kMostLate);
}

std::optional<VideoPicture> FfmpegPlayerItem::picture() const {
  return reader_ ? reader_->picture() : std::nullopt;
}

void FfmpegPlayerItem::setPictureSurface(const PictureSurface& surface) {
  if (reader_) reader_->setSurface(surface);
}

void FfmpegPlayerItem::pictureDrawn(const VideoPicture& picture) {
  if (logPictures_) logPicture(picture.time, "drawn at");
}

void FfmpegPlayerItem::endIfExhausted() {
  if (!reader_->isExhausted()) return;
  // The last picture (or sound packet) lasts its whole length before the end.
  if (playhead_ < time_ + frameDuration_) return;
  ended_ = true;
  if (sound_) sound_->finish();
  if (const auto failure = reader_->failure()) {
    finishPlayback(PlaybackEnd::Failed, NSError(kEngineDomain, -11800, *failure));
  } else {
    finishPlayback(PlaybackEnd::PlayedToEnd);
  }
}

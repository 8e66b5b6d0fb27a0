/*
 * Lets a test drive a fake item step by step. It sets the item's status, loads or fails its
 * asset's duration, and keeps a time that advances with playback only while the item is ready and
 * not seeking. Seeks are recorded and stay pending until completeSeek() lands or drops them. Once
 * a colour is chosen, a solid picture is rebuilt whenever the player hands over a new surface.
 */
#include "platform/media/FakePlayerItem.h"

#include <algorithm>
#include <thread>

namespace {
constexpr const char* kFakeDomain = "FakeMediaEngine";
}

void FakePlayerItem::fail(const std::string& reason) {
  AVPlayerItem::setStatus(AVPlayerItemStatus::Failed, NSError(kFakeDomain, -1, reason));
}

// On the worker path the asset's completion runs on another thread, and join() makes this call
// return only after it has finished.
void FakePlayerItem::completeDuration(double seconds, bool onWorkerThread) {
  const auto asset = sharedAsset();
  if (!onWorkerThread) {
    asset->completeDuration(CMTime::fromSeconds(seconds));
    return;
  }
  std::thread worker([asset, seconds] { asset->completeDuration(CMTime::fromSeconds(seconds)); });
  worker.join();
}

void FakePlayerItem::failDuration() { asset().failDuration(NSError(kFakeDomain, -1, "duration not loadable")); }

// The duration is completed before the status turns ready, so anyone who reacts to ready already
// sees a duration.
void FakePlayerItem::becomeReady(double durationSeconds) {
  completeDuration(durationSeconds);
  setStatus(AVPlayerItemStatus::ReadyToPlay);
}

void FakePlayerItem::setPictureSize(int width, int height) { pictureSize_ = std::make_pair(width, height); }

void FakePlayerItem::showSolidPicture(uint8_t red, uint8_t green, uint8_t blue) {
  // Alpha goes in the top byte, always opaque; for example (255, 128, 0) packs to 0xffff8000.
  solidColour_ = 0xff000000u | uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
  makePicture();
}

void FakePlayerItem::setPictureSurface(const PictureSurface& surface) {
  surface_ = surface;
  makePicture();
}

void FakePlayerItem::makePicture() {
  if (!solidColour_) return;
  // A picture fell due: a layer that sees it tells the surface, and the pixels are made then.
  if (surface_.isEmpty()) {
    pictureChanged();
    return;
  }
  auto pixels = std::make_shared<PixelBuffer>(surface_.width, surface_.height);
  for (int y = 0; y < pixels->height(); ++y) {
    // Each row is found by stride rather than width, because rows may be padded past width * 4
    // bytes.
    auto* row = reinterpret_cast<uint32_t*>(pixels->mutableData() + static_cast<ptrdiff_t>(y) * pixels->stride());
    std::fill(row, row + pixels->width(), *solidColour_);
  }
  picture_ = VideoPicture{std::move(pixels), time_, surface_};
  pictureChanged();
}

void FakePlayerItem::failToPlayToEnd(const std::string& reason) {
  finishPlayback(PlaybackEnd::Failed, NSError(kFakeDomain, -1, reason));
}

void FakePlayerItem::completeSeek(bool finished) {
  // Without a pending seek this does nothing.
  if (!isSeeking()) return;
  if (!finished) {
    endPendingSeek();
    return;
  }
  // The time jumps to the last seek asked for, which is the pending one.
  time_ = seeks_.back();
  seekLanded(pendingSeekNumber_);
}

std::optional<VideoFrame> FakePlayerItem::lastFrame() const {
  // There is no frame until a size has been set and the item is ready.
  if (!pictureSize_ || status() != AVPlayerItemStatus::ReadyToPlay) return std::nullopt;
  return VideoFrame{pictureSize_->first, pictureSize_->second, time_};
}

void FakePlayerItem::advancePlayback(double seconds) {
  // Time is frozen while a seek is pending or the item is not ready, so playback never moves a
  // seek's target.
  if (status() != AVPlayerItemStatus::ReadyToPlay || isSeeking()) return;
  time_ += seconds;
}

void FakePlayerItem::startSeek(double seconds, uint64_t seekNumber) {
  seeks_.push_back(seconds);
  pendingSeekNumber_ = seekNumber;
}

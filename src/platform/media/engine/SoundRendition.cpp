/*
 * Opens a rendition's own input on the pictures' clock and reads it one packet at a time for its
 * sound. A failure marks it broken for good and logs the reason, unless interrupted_ says the
 * reader is closing. seek() moves within the open input when it can; otherwise it opens the input
 * again, rereading a playlist that is still growing.
 */
#include "platform/media/engine/SoundRendition.h"

#include <utility>

#include "platform/foundation/NSLog.h"
#include "platform/media/VideoFrame.h"

namespace {

void logFailure(const std::string& reason) { NSLog("the sound rendition cannot be played: %s", reason); }

}  // namespace

std::unique_ptr<SoundRendition> SoundRendition::open(const std::string& address, const StreamLocator& locator,
                                                     const StreamAccess& access, std::function<bool()> interrupted,
                                                     const FfmpegStream& pictures) {
  std::string error;
  auto located = locator.locate(address, error);
  if (!located) {
    logFailure(error);
    return nullptr;
  }
  // Made before opening, since openAt() reads located_, access_ and interrupted_.
  std::unique_ptr<SoundRendition> rendition(new SoundRendition(locator, std::move(*located), access, std::move(interrupted)));
  rendition->stream_ = rendition->openAt(0, pictures, error);
  if (!rendition->stream_) {
    logFailure(error);
    return nullptr;
  }
  return rendition;
}

SoundRendition::SoundRendition(const StreamLocator& locator, StreamLocator::Located located, StreamAccess access,
                               std::function<bool()> interrupted)
    : locator_(locator), located_(std::move(located)), access_(std::move(access)), interrupted_(std::move(interrupted)) {}

std::unique_ptr<FfmpegStream> SoundRendition::openAt(double seconds, const FfmpegStream& pictures,
                                                     std::string& error) const {
  FfmpegStream::Timeline timeline;
  // A playlist starts at the segment that holds the second.
  if (located_.playlist) timeline.startSegment = FfmpegStream::Timeline::of(*located_.playlist, seconds).startSegment;
  // Its times count as the pictures' do, from their first picture.
  timeline.offset = pictures.timeline().offset;
  timeline.origin = pictures.startTime();
  auto stream = FfmpegStream::open(located_.address, access_, timeline, interrupted_, error);
  // An input with pictures, or without sound, is dropped and reported as an error.
  if (stream && (stream->hasPictures() || !stream->hasSound())) {
    error = "no sound of its own to decode: " + located_.address;
    return nullptr;
  }
  // A growing playlist is not sought in; there, or when the seek fails, skipTo() is used.
  if (stream && seconds > 0 && (isGrowing() || !stream->seek(seconds))) stream->skipTo(seconds);
  return stream;
}

void SoundRendition::readOne() {
  if (hasEnded()) return;
  VideoFrame packet;
  std::string error;
  const auto read = stream_->next(packet, error);
  // The decoded sound stays in stream_ until takeSound().
  if (read == FfmpegStream::Result::End) ended_ = true;
  if (read == FfmpegStream::Result::Error) fail(error);
}

void SoundRendition::seek(double seconds, const FfmpegStream& pictures) {
  if (broken_) return;
  // A broken rendition stays broken; an ended one reads again after the seek.
  ended_ = false;
  // A playlist still being written is opened again at the segment holding the second by its lines
  // now, on the clock of the pictures opened again there.
  if (!isGrowing() && stream_->seek(seconds)) return;
  if (isGrowing()) {
    // When the reread fails, the playlist read before is used.
    if (auto now = locator_.reread(located_.address)) located_.playlist = std::move(now);
  }
  std::string error;
  auto reopened = openAt(seconds, pictures, error);
  if (!reopened) {
    fail(error);
    return;
  }
  stream_ = std::move(reopened);
}

void SoundRendition::fail(const std::string& reason) {
  // Interrupted, the reader is closing: nothing broke.
  if (interrupted_ && interrupted_()) return;
  broken_ = true;
  logFailure(reason);
}

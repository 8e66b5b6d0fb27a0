#include "platform/media/engine/FrameReader.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <thread>
#include <utility>

extern "C" {
#include <libavutil/frame.h>
}

#include "platform/foundation/Mutex.h"
#include "platform/foundation/ThreadRole.h"
#include "platform/media/engine/FfmpegStream.h"
#include "platform/media/engine/PictureScaler.h"
#include "platform/media/engine/SoundRendition.h"
#include "platform/media/engine/StreamLocator.h"

namespace {

struct FreeFrame {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePointer = std::unique_ptr<AVFrame, FreeFrame>;

// When a playlist still being written is read next.
std::chrono::steady_clock::time_point afterPlaylistPause() {
  return std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                std::chrono::duration<double>(FrameReader::kPlaylistRereadSeconds));
}

// A decoded picture waiting, or the one shown last.
struct Decoded {
  VideoFrame frame;
  uint64_t serial = 0;
  FramePointer data;  // the decoder's picture until it is no longer wanted; empty when sizeless
  std::optional<VideoPicture> made;
};

}  // namespace

// The state the reader and its thread share; the thread holds it until it has finished.
class FrameReader::Worker {
 public:
  Worker(std::string address, StreamAccess access, bool keepSound, std::function<void(const Event&)> report)
      : address_(std::move(address)),
        access_(std::move(access)),
        keepSound_(keepSound),
        report_(std::move(report)),
        locator_(access_, [this] { return stopping_.load(); }) {}

  void run();
  void stop();

  mutable Mutex mutex_;
  std::condition_variable wake_;
  std::deque<Decoded> frames_ GUARDED_BY(mutex_);
  // The picture shown last (its data kept for a new surface), and the pixels to draw.
  std::optional<Decoded> shown_ GUARDED_BY(mutex_);
  std::optional<VideoPicture> picture_ GUARDED_BY(mutex_);
  uint64_t pictureSerial_ GUARDED_BY(mutex_) = 0;
  PictureSurface surface_ GUARDED_BY(mutex_);
  // The last time pictures were taken by: a picture overtaken by one due by then will not be shown.
  double takenBy_ GUARDED_BY(mutex_) = -std::numeric_limits<double>::infinity();
  std::deque<SoundChunk> sound_ GUARDED_BY(mutex_);
  double soundSeconds_ GUARDED_BY(mutex_) = 0;  // the length of sound_
  // How far the pictures and the sound have been read since the start or a seek: the time of the
  // last picture queued, the end of the last sound.
  static constexpr double kNothingRead = -std::numeric_limits<double>::infinity();
  double picturesReadTo_ GUARDED_BY(mutex_) = kNothingRead;
  double soundReadTo_ GUARDED_BY(mutex_) = kNothingRead;
  struct SeekRequest {
    double seconds;
    uint64_t seekNumber;
  };
  std::optional<SeekRequest> seekRequest_ GUARDED_BY(mutex_);
  size_t mostBytesHeld_ GUARDED_BY(mutex_) = 0;
  // The decoded pictures' bytes when last counted (after a read; less once some are taken).
  size_t decodedBytes_ GUARDED_BY(mutex_) = 0;
  bool ended_ GUARDED_BY(mutex_) = false;
  std::optional<std::string> failure_ GUARDED_BY(mutex_);

 private:
  // Reports unless the reader has gone; a report under way holds the reader's destructor.
  void report(const Event& event);
  // Opens the located stream; a playlist still being written at the segment holding the second.
  std::unique_ptr<FfmpegStream> openAt(double seconds, std::string& error) REQUIRES(workerThread_);
  // Reads one picture into the queue; false when the stream ended or failed.
  bool readOne() REQUIRES(workerThread_);
  void performSeek(const SeekRequest& request) REQUIRES(workerThread_);
  void endWith(const std::optional<std::string>& failure);
  // The stream's length as the container gives it; for a complete playlist whose lines give its
  // segments no length, the media's own.
  double length() REQUIRES(workerThread_);
  // Reports the length of a playlist still being written, and when to read it again.
  void lengthRead(const HlsPlaylist& playlist) REQUIRES(workerThread_);
  // Reads such a playlist again once kPlaylistRereadSeconds have passed since the last read.
  void followPlaylist() REQUIRES(workerThread_);
  bool interrupted() const { return stopping_.load(); }
  // Queues decoded sound; the caller holds mutex_.
  void queueSound(std::vector<SoundChunk> sound) REQUIRES(mutex_, workerThread_);
  enum class Want { Nothing, Picture, Packet, Sound };
  // What to read next: a picture short of the read-ahead; else, while the sound is short of its
  // own, a packet ahead of the pictures, or a sizeless picture of a stream with sound only. With
  // a sound rendition, whichever of pictures and sound is short and read less far.
  Want wanted() const REQUIRES(mutex_, workerThread_);
  // Reads on to the next picture's packet for the sound on the way.
  void readAhead() REQUIRES(workerThread_);
  // Opens the sound rendition the master names, if it is to be played.
  void openRendition() REQUIRES(workerThread_);
  // Reads a packet of the sound rendition.
  void readRendition() REQUIRES(workerThread_);
  // Counts the bytes of pictures held now.
  void noteBytesHeld() REQUIRES(mutex_, workerThread_);
  bool isGrowing() const REQUIRES(workerThread_) { return located_->playlist && !located_->playlist->isEnded(); }
  // The picture whose pixels to make next, if any: the one shown when its pixels are not for the
  // surface, else the next to show. The decoded data of pictures overtaken on the way is let go.
  Decoded* nextToMake() REQUIRES(mutex_);
  // Makes the pixels of nextToMake(), outside the lock; false when there was none.
  bool makeNext() REQUIRES(workerThread_);
  const std::string address_;
  const StreamAccess access_;
  const bool keepSound_;
  const std::function<void(const Event&)> report_;
  const StreamLocator locator_;
  ThreadRole workerThread_;
  std::optional<StreamLocator::Located> located_ GUARDED_BY(workerThread_);
  std::unique_ptr<FfmpegStream> stream_ GUARDED_BY(workerThread_);
  std::unique_ptr<SoundRendition> rendition_ GUARDED_BY(workerThread_);
  PictureScaler scaler_ GUARDED_BY(workerThread_);
  uint64_t serials_ GUARDED_BY(workerThread_) = 0;
  // Whether the playlist read last was still being written, and when to read it again.
  bool playlistGrowing_ GUARDED_BY(workerThread_) = false;
  std::chrono::steady_clock::time_point nextPlaylistRead_ GUARDED_BY(workerThread_);
  std::atomic<bool> stopping_{false};
  // Held by a report under way, so the destructor returns only once none can follow.
  Mutex reportMutex_;
};

FrameReader::FrameReader(std::string address, StreamAccess access, bool keepSound,
                         std::function<void(const Event&)> report)
    : worker_(std::make_shared<Worker>(std::move(address), std::move(access), keepSound, std::move(report))) {
  std::thread([worker = worker_] { worker->run(); }).detach();
}

FrameReader::~FrameReader() { worker_->stop(); }

std::deque<VideoFrame> FrameReader::takeDue(double time) {
  std::deque<VideoFrame> due;
  {
    MutexLock lock(worker_->mutex_);
    worker_->takenBy_ = time;
    auto& frames = worker_->frames_;
    std::optional<Decoded> shown;
    while (!frames.empty() && frames.front().frame.time <= time) {
      due.push_back(frames.front().frame);
      if (frames.front().frame.width > 0) shown = std::move(frames.front());
      frames.pop_front();
    }
    if (shown) {
      // Until its own pixels are made, the last pixels stay on the surface.
      if (shown->made) {
        worker_->picture_ = shown->made;
        worker_->pictureSerial_ = shown->serial;
      }
      worker_->shown_ = std::move(shown);
    }
  }
  if (!due.empty()) worker_->wake_.notify_all();
  return due;
}

std::optional<VideoPicture> FrameReader::picture() const {
  MutexLock lock(worker_->mutex_);
  return worker_->picture_;
}

void FrameReader::setSurface(const PictureSurface& surface) {
  {
    MutexLock lock(worker_->mutex_);
    if (surface == worker_->surface_) return;
    worker_->surface_ = surface;
  }
  worker_->wake_.notify_all();
}

std::optional<SoundChunk> FrameReader::takeSound() {
  std::optional<SoundChunk> chunk;
  {
    MutexLock lock(worker_->mutex_);
    auto& sound = worker_->sound_;
    if (sound.empty()) return std::nullopt;
    chunk = std::move(sound.front());
    sound.pop_front();
    worker_->soundSeconds_ -= chunk->seconds();
  }
  worker_->wake_.notify_all();
  return chunk;
}

std::optional<double> FrameReader::nextTime() const {
  MutexLock lock(worker_->mutex_);
  if (worker_->frames_.empty()) return std::nullopt;
  return worker_->frames_.front().frame.time;
}

bool FrameReader::isExhausted() const {
  MutexLock lock(worker_->mutex_);
  return worker_->frames_.empty() && worker_->ended_ && !worker_->seekRequest_;
}

std::optional<std::string> FrameReader::failure() const {
  MutexLock lock(worker_->mutex_);
  return worker_->failure_;
}

size_t FrameReader::mostPictureBytesHeld() const {
  MutexLock lock(worker_->mutex_);
  return worker_->mostBytesHeld_;
}

void FrameReader::seek(double seconds, uint64_t seekNumber) {
  {
    MutexLock lock(worker_->mutex_);
    worker_->seekRequest_ = Worker::SeekRequest{seconds, seekNumber};
    worker_->frames_.clear();
    worker_->takenBy_ = -std::numeric_limits<double>::infinity();
    worker_->sound_.clear();
    worker_->soundSeconds_ = 0;
    worker_->picturesReadTo_ = worker_->soundReadTo_ = Worker::kNothingRead;
  }
  worker_->wake_.notify_all();
}

void FrameReader::Worker::stop() {
  {
    MutexLock lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  MutexLock reporting(reportMutex_);
}

void FrameReader::Worker::report(const Event& event) {
  MutexLock reporting(reportMutex_);
  if (!stopping_) report_(event);
}

void FrameReader::Worker::run() {
  workerThread_.assertCurrent();
  std::string error;
  located_ = locator_.locate(address_, error);
  if (located_) stream_ = openAt(0, error);
  if (!stream_) {
    report(OpenFailed{error});
    return;
  }
  if (located_->playlist && !located_->playlist->isEnded()) lengthRead(*located_->playlist);
  openRendition();
  report(Opened{length(), stream_->frameDuration(), stream_->shortestFrameDuration(), rendition_ || stream_->hasSound()});
  const bool first = readOne();
  // The first picture is ready to draw when it is shown, if the surface is known by now.
  makeNext();
  if (!first) {
    MutexLock lock(mutex_);
    error = failure_.value_or("the stream holds no picture");
  }
  if (!error.empty()) {
    report(OpenFailed{error});
    return;
  }
  report(FirstFrame{});

  for (;;) {
    std::optional<SeekRequest> request;
    Want want = Want::Nothing;
    {
      MutexLock lock(mutex_);
      while (!stopping_ && !seekRequest_ && !nextToMake() && wanted() == Want::Nothing) mutex_.wait(wake_);
      if (stopping_) return;
      request = std::exchange(seekRequest_, std::nullopt);
      want = wanted();
    }
    if (request) {
      performSeek(*request);
    } else if (makeNext()) {
      continue;
    } else if (want == Want::Picture) {
      followPlaylist();
      readOne();
    } else if (want == Want::Packet) {
      readAhead();
    } else if (want == Want::Sound) {
      readRendition();
    }
  }
}

std::unique_ptr<FfmpegStream> FrameReader::Worker::openAt(double seconds, std::string& error) {
  const auto timeline = located_->playlist ? FfmpegStream::Timeline::of(*located_->playlist, seconds) : FfmpegStream::Timeline{};
  auto stream = FfmpegStream::open(located_->address, access_, timeline, [this] { return interrupted(); }, error);
  if (stream && rendition_) stream->dropSound();
  return stream;
}

void FrameReader::Worker::openRendition() {
  // Sound alone is played from the variant itself.
  if (!keepSound_ || !located_->soundAddress || !stream_->hasPictures()) return;
  rendition_ = SoundRendition::open(*located_->soundAddress, locator_, access_, [this] { return interrupted(); }, *stream_);
  if (rendition_) stream_->dropSound();
}

void FrameReader::Worker::readRendition() {
  rendition_->readOne();
  MutexLock lock(mutex_);
  if (seekRequest_) return;
  queueSound(rendition_->takeSound());
}

bool FrameReader::Worker::readOne() {
  Decoded decoded{{}, ++serials_, FramePointer(av_frame_alloc()), std::nullopt};
  std::string error;
  const auto result = stream_->next(decoded.frame, error, decoded.data.get());
  MutexLock lock(mutex_);
  // A seek asked for meanwhile makes this picture stale.
  if (seekRequest_) return true;
  queueSound(stream_->takeSound());
  if (result == FfmpegStream::Result::Frame) {
    if (decoded.frame.width == 0) decoded.data.reset();
    picturesReadTo_ = decoded.frame.time;
    frames_.push_back(std::move(decoded));
    noteBytesHeld();
    return true;
  }
  ended_ = true;
  if (result == FfmpegStream::Result::Error && !stopping_) failure_ = error;
  return false;
}

FrameReader::Worker::Want FrameReader::Worker::wanted() const {
  const bool picturesShort = !ended_ && frames_.size() < kReadAhead;
  const bool soundShort = keepSound_ && soundSeconds_ < kSoundAhead;
  if (rendition_) {
    // Read in step, so that the sound never runs dry behind pictures read ahead; it is read on
    // past the last picture, for the pictures still waiting, unless reading them failed.
    const bool soundWanted = soundShort && !rendition_->hasEnded() && !failure_;
    if (picturesShort && soundWanted) return soundReadTo_ < picturesReadTo_ ? Want::Sound : Want::Picture;
    if (picturesShort) return Want::Picture;
    return soundWanted ? Want::Sound : Want::Nothing;
  }
  if (picturesShort) return Want::Picture;
  if (ended_ || !soundShort) return Want::Nothing;
  if (!stream_->hasPictures()) return frames_.size() < kMostAhead ? Want::Picture : Want::Nothing;
  // At the live edge of a playlist still being written a read waits for the next segment: the
  // pictures read meanwhile wait decoded, to be shown while it waits, up to kMostDecodedBytes.
  if (isGrowing()) return decodedBytes_ < kMostDecodedBytes ? Want::Picture : Want::Nothing;
  return stream_->canReadAhead() ? Want::Packet : Want::Nothing;
}

void FrameReader::Worker::readAhead() {
  stream_->readAhead();
  MutexLock lock(mutex_);
  if (seekRequest_) return;
  queueSound(stream_->takeSound());
  noteBytesHeld();
}

void FrameReader::Worker::noteBytesHeld() {
  const auto decodedBytes = [](const Decoded& decoded) {
    size_t bytes = 0;
    if (decoded.data) {
      for (const AVBufferRef* buffer : decoded.data->buf) bytes += buffer ? buffer->size : 0;
    }
    return bytes;
  };
  decodedBytes_ = 0;
  for (const auto& queued : frames_) decodedBytes_ += decodedBytes(queued);
  if (shown_) decodedBytes_ += decodedBytes(*shown_);
  mostBytesHeld_ = std::max(mostBytesHeld_, stream_->queuedBytes() + decodedBytes_);
}

Decoded* FrameReader::Worker::nextToMake() {
  if (surface_.isEmpty()) return nullptr;
  if (shown_ && shown_->data && (pictureSerial_ != shown_->serial || !picture_ || !(picture_->surface == surface_))) {
    return &*shown_;
  }
  Decoded* next = nullptr;
  for (auto& queued : frames_) {
    if (!queued.data) continue;
    if (next) {
      if (queued.frame.time > takenBy_) break;
      // Overtaken: `next` will be dropped unseen.
      next->data.reset();
      next->made.reset();
    }
    next = &queued;
  }
  if (!next || (next->made && next->made->surface == surface_)) return nullptr;
  return next;
}

bool FrameReader::Worker::makeNext() {
  FramePointer data;
  uint64_t serial = 0;
  VideoPicture picture;
  {
    MutexLock lock(mutex_);
    Decoded* next = nextToMake();
    if (!next) return false;
    // A reference of its own: the main thread may take or drop the picture meanwhile.
    data.reset(av_frame_clone(next->data.get()));
    serial = next->serial;
    picture.time = next->frame.time;
    picture.surface = surface_;
  }
  if (data) picture.pixels = scaler_.scale(*data, picture.surface, stream_->turn());
  bool madeShown = false;
  {
    MutexLock lock(mutex_);
    madeShown = shown_ && shown_->serial == serial;
    Decoded* target = madeShown ? &*shown_ : nullptr;
    for (auto& queued : frames_) {
      if (queued.serial == serial) target = &queued;
    }
    if (!target) return true;
    // A picture that cannot be made is not tried again.
    if (!picture.pixels) {
      target->data.reset();
      return true;
    }
    target->made = picture;
    if (madeShown) {
      picture_ = picture;
      pictureSerial_ = serial;
    }
  }
  if (madeShown) report(PictureMade{});
  return true;
}

void FrameReader::Worker::queueSound(std::vector<SoundChunk> sound) {
  if (!keepSound_) return;
  for (auto& chunk : sound) {
    soundSeconds_ += chunk.seconds();
    soundReadTo_ = chunk.time + chunk.seconds();
    sound_.push_back(std::move(chunk));
  }
}

void FrameReader::Worker::endWith(const std::optional<std::string>& failure) {
  MutexLock lock(mutex_);
  ended_ = true;
  failure_ = failure;
}

double FrameReader::Worker::length() {
  const auto& playlist = located_->playlist;
  // Across a timestamp break the media's times say nothing of the length.
  if (!playlist || !playlist->isEnded() || playlist->availableLength() > 0 || playlist->segments().empty() ||
      playlist->hasDiscontinuity()) {
    return stream_->duration();
  }
  // The times run on from the first segment to the end of the last, as the last one read alone tells.
  std::string error;
  const auto last = FfmpegStream::open(playlist->segments().back().address, access_, {}, [this] { return interrupted(); }, error);
  if (!last || !std::isfinite(last->duration())) return stream_->duration();
  return last->startTime() + last->duration() - stream_->startTime();
}

void FrameReader::Worker::lengthRead(const HlsPlaylist& playlist) {
  playlistGrowing_ = !playlist.isEnded();
  nextPlaylistRead_ = afterPlaylistPause();
  report(LengthRead{playlist.availableLength()});
}

void FrameReader::Worker::followPlaylist() {
  if (!playlistGrowing_ || std::chrono::steady_clock::now() < nextPlaylistRead_) return;
  // A playlist unreadable for now (a cache replacing its file) is tried again after the same pause.
  nextPlaylistRead_ = afterPlaylistPause();
  if (const auto now = locator_.reread(located_->address)) lengthRead(*now);
}

void FrameReader::Worker::performSeek(const SeekRequest& request) {
  {
    MutexLock lock(mutex_);
    ended_ = false;
    failure_.reset();
  }
  // A playlist still being written is never sought in FFmpeg, whose HLS reader would wait at its
  // live edge: it is opened again at the segment holding the second, by the lengths its lines give
  // now. A stream that cannot seek otherwise is read again from its start.
  const bool growing = isGrowing();
  bool landed = !growing && stream_->seek(request.seconds);
  if (!landed) {
    if (growing) {
      if (auto now = locator_.reread(located_->address)) {
        located_->playlist = std::move(now);
        lengthRead(*located_->playlist);
      }
    }
    std::string error;
    auto reopened = openAt(request.seconds, error);
    if (reopened) {
      stream_ = std::move(reopened);
      if (isGrowing() || !stream_->seek(request.seconds)) stream_->skipTo(request.seconds);
      landed = true;
    } else {
      endWith(error);
    }
  }
  if (landed) {
    // After the pictures: opened again, they may count from another point.
    if (rendition_) rendition_->seek(request.seconds, *stream_);
    readOne();
  }
  makeNext();
  {
    MutexLock lock(mutex_);
    if (seekRequest_ || stopping_) return;
  }
  report(SeekLanded{request.seekNumber});
}

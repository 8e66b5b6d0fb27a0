#include "platform/media/engine/FrameReader.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <thread>
#include <utility>

#include "platform/foundation/Mutex.h"
#include "platform/foundation/ThreadRole.h"
#include "platform/media/engine/FfmpegStream.h"
#include "platform/media/engine/StreamLocator.h"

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
  std::deque<VideoFrame> frames_ GUARDED_BY(mutex_);
  std::deque<SoundChunk> sound_ GUARDED_BY(mutex_);
  double soundSeconds_ GUARDED_BY(mutex_) = 0;  // the length of sound_
  struct SeekRequest {
    double seconds;
    uint64_t seekNumber;
  };
  std::optional<SeekRequest> seekRequest_ GUARDED_BY(mutex_);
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
  bool interrupted() const { return stopping_.load(); }
  // Queues the sound the stream decoded; the caller holds mutex_.
  void queueSound() REQUIRES(mutex_, workerThread_);
  // Read on: pictures short of the read-ahead, or sound short of its own while the pictures stay
  // within the most that may wait.
  bool wantsMore() const REQUIRES(mutex_) {
    return frames_.size() < kReadAhead || (keepSound_ && soundSeconds_ < kSoundAhead && frames_.size() < kMostAhead);
  }

  const std::string address_;
  const StreamAccess access_;
  const bool keepSound_;
  const std::function<void(const Event&)> report_;
  const StreamLocator locator_;
  ThreadRole workerThread_;
  std::optional<StreamLocator::Located> located_ GUARDED_BY(workerThread_);
  std::unique_ptr<FfmpegStream> stream_ GUARDED_BY(workerThread_);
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
    auto& frames = worker_->frames_;
    while (!frames.empty() && frames.front().time <= time) {
      due.push_back(frames.front());
      frames.pop_front();
    }
  }
  if (!due.empty()) worker_->wake_.notify_all();
  return due;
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
  return worker_->frames_.front().time;
}

bool FrameReader::isExhausted() const {
  MutexLock lock(worker_->mutex_);
  return worker_->frames_.empty() && worker_->ended_ && !worker_->seekRequest_;
}

std::optional<std::string> FrameReader::failure() const {
  MutexLock lock(worker_->mutex_);
  return worker_->failure_;
}

void FrameReader::seek(double seconds, uint64_t seekNumber) {
  {
    MutexLock lock(worker_->mutex_);
    worker_->seekRequest_ = Worker::SeekRequest{seconds, seekNumber};
    worker_->frames_.clear();
    worker_->sound_.clear();
    worker_->soundSeconds_ = 0;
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
  report(Opened{stream_->duration(), stream_->frameDuration()});
  if (!readOne()) {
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
    {
      MutexLock lock(mutex_);
      while (!stopping_ && !seekRequest_ && (ended_ || !wantsMore())) mutex_.wait(wake_);
      if (stopping_) return;
      request = std::exchange(seekRequest_, std::nullopt);
    }
    if (request) {
      performSeek(*request);
    } else {
      readOne();
    }
  }
}

std::unique_ptr<FfmpegStream> FrameReader::Worker::openAt(double seconds, std::string& error) {
  FfmpegStream::Timeline timeline;
  if (const auto& playlist = located_->playlist) {
    // The playlist's own length of a segment bounds a real jump in time within one timeline.
    double longest = 0;
    for (const auto& segment : playlist->segments()) longest = std::max(longest, segment.duration);
    if (playlist->hasDiscontinuity()) timeline.breakJump = std::max(1.0, 2 * longest);
    // A complete playlist seeks in FFmpeg by its own lines; one still being written cannot.
    if (seconds > 0 && !playlist->isEnded()) {
      const auto position = playlist->positionOf(seconds);
      timeline.startSegment = static_cast<int>(position.segment);
      timeline.offset = position.start;
    }
  }
  return FfmpegStream::open(located_->address, access_, timeline, [this] { return interrupted(); }, error);
}

bool FrameReader::Worker::readOne() {
  VideoFrame frame;
  std::string error;
  const auto result = stream_->next(frame, error);
  MutexLock lock(mutex_);
  // A seek asked for meanwhile makes this picture stale.
  if (seekRequest_) return true;
  queueSound();
  if (result == FfmpegStream::Result::Frame) {
    frames_.push_back(frame);
    return true;
  }
  ended_ = true;
  if (result == FfmpegStream::Result::Error && !stopping_) failure_ = error;
  return false;
}

void FrameReader::Worker::queueSound() {
  auto sound = stream_->takeSound();
  if (!keepSound_) return;
  for (auto& chunk : sound) {
    soundSeconds_ += chunk.seconds();
    sound_.push_back(std::move(chunk));
  }
}

void FrameReader::Worker::endWith(const std::optional<std::string>& failure) {
  MutexLock lock(mutex_);
  ended_ = true;
  failure_ = failure;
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
  const bool growing = located_->playlist && !located_->playlist->isEnded();
  if (growing || !stream_->seek(request.seconds)) {
    if (growing) {
      if (auto now = locator_.reread(located_->address)) located_->playlist = std::move(now);
    }
    std::string error;
    auto reopened = openAt(request.seconds, error);
    if (reopened) {
      stream_ = std::move(reopened);
      const bool opensAtSegment = located_->playlist && !located_->playlist->isEnded();
      if (opensAtSegment || !stream_->seek(request.seconds)) stream_->skipTo(request.seconds);
      readOne();
    } else {
      endWith(error);
    }
  } else {
    readOne();
  }
  {
    MutexLock lock(mutex_);
    if (seekRequest_ || stopping_) return;
  }
  report(SeekLanded{request.seekNumber});
}

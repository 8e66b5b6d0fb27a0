#include "platform/media/engine/FrameReader.h"

#include <cmath>

#include "platform/media/engine/FfmpegStream.h"

FrameReader::FrameReader(std::string address, std::function<void(const Event&)> report)
    : address_(std::move(address)), report_(std::move(report)) {
  worker_ = std::thread([this] { run(); });
}

FrameReader::~FrameReader() {
  stopping_ = true;
  wake_.notify_all();
  worker_.join();
}

std::deque<VideoFrame> FrameReader::takeDue(double time) {
  std::deque<VideoFrame> due;
  {
    std::lock_guard lock(mutex_);
    while (!frames_.empty() && frames_.front().time <= time) {
      due.push_back(frames_.front());
      frames_.pop_front();
    }
  }
  if (!due.empty()) wake_.notify_all();
  return due;
}

std::optional<double> FrameReader::nextTime() const {
  std::lock_guard lock(mutex_);
  if (frames_.empty()) return std::nullopt;
  return frames_.front().time;
}

bool FrameReader::isExhausted() const {
  std::lock_guard lock(mutex_);
  return frames_.empty() && ended_ && !seekRequest_;
}

std::optional<std::string> FrameReader::failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

void FrameReader::seek(double seconds, uint64_t seekNumber) {
  {
    std::lock_guard lock(mutex_);
    seekRequest_ = SeekRequest{seconds, seekNumber};
    frames_.clear();
  }
  wake_.notify_all();
}

void FrameReader::run() {
  const auto interrupted = [this] { return stopping_.load(); };
  std::string error;
  stream_ = FfmpegStream::open(address_, interrupted, error);
  if (!stream_) {
    if (!stopping_) report_(OpenFailed{error});
    return;
  }
  report_(Opened{stream_->duration(), stream_->frameDuration()});
  if (!readOne()) {
    const auto reason = failure();
    if (!stopping_) report_(OpenFailed{reason.value_or("the stream holds no picture")});
    return;
  }
  report_(FirstFrame{});

  for (;;) {
    std::optional<SeekRequest> request;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] {
        return stopping_ || seekRequest_ || (!ended_ && frames_.size() < kReadAhead);
      });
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

bool FrameReader::readOne() {
  VideoFrame frame;
  std::string error;
  auto result = stream_->next(frame, error);
  const bool isFrame = result == FfmpegStream::Result::Frame;
  if (result != FfmpegStream::Result::Error) {
    if (auto lost = lostPictures(isFrame ? std::optional(frame) : std::nullopt)) {
      result = FfmpegStream::Result::Error;
      error = *lost;
    }
  }
  if (result == FfmpegStream::Result::Frame) lastTime_ = frame.time;
  std::lock_guard lock(mutex_);
  // A seek asked for meanwhile makes this picture stale.
  if (seekRequest_) return true;
  if (result == FfmpegStream::Result::Frame) {
    frames_.push_back(frame);
    return true;
  }
  ended_ = true;
  if (result == FfmpegStream::Result::Error && !stopping_) failure_ = error;
  return false;
}

std::optional<std::string> FrameReader::lostPictures(const std::optional<VideoFrame>& frame) const {
  if (!lastTime_) return std::nullopt;
  const double expected = *lastTime_ + stream_->frameDuration();
  if (frame) {
    if (frame->time - expected <= kLostPicturesSeconds) return std::nullopt;
    return "pictures missing between " + std::to_string(*lastTime_) + " s and " + std::to_string(frame->time) + " s";
  }
  const double duration = stream_->duration();
  if (!std::isfinite(duration) || duration - expected <= kLostPicturesSeconds) return std::nullopt;
  return "the stream broke off at " + std::to_string(expected) + " s of " + std::to_string(duration) + " s";
}

void FrameReader::performSeek(const SeekRequest& request) {
  {
    std::lock_guard lock(mutex_);
    ended_ = false;
    failure_.reset();
  }
  lastTime_.reset();
  if (!stream_->seek(request.seconds)) {
    // A live playlist cannot seek: read it again from its start, dropping what comes before.
    std::string error;
    auto reopened = FfmpegStream::open(address_, [this] { return stopping_.load(); }, error);
    if (reopened) {
      stream_ = std::move(reopened);
      stream_->skipTo(request.seconds);
    } else {
      std::lock_guard lock(mutex_);
      ended_ = true;
      failure_ = error;
    }
  }
  bool reopenFailed;
  {
    std::lock_guard lock(mutex_);
    reopenFailed = ended_;
  }
  if (!reopenFailed) readOne();
  {
    std::lock_guard lock(mutex_);
    if (seekRequest_ || stopping_) return;
  }
  report_(SeekLanded{request.seekNumber});
}

/*
 * Pulls chunks from the source on a thread of its own, lays them on the stream's timeline in
 * samples_, and writes them to the sink in pieces of kPieceFrames (480 frames, 10 ms) at the
 * system volume. The main thread only sets flags under mutex_ and wakes the thread. Every sink
 * call is made with the lock released, and restarts_ tells a piece that was written across a seek
 * to keep nothing.
 */
#include "platform/media/engine/SoundOutput.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/media/AVAudioSession.h"

namespace {
// How long the thread waits for the reader's next sound before it looks again.
constexpr auto kSourcePoll = std::chrono::milliseconds(5);
}  // namespace

// thread_ is the last member, so all the others are set before run() starts.
SoundOutput::SoundOutput(std::shared_ptr<AudioSink> sink, Source source, double from)
    : sink_(std::move(sink)), source_(std::move(source)), startTime_(from), thread_([this] { run(); }) {}

SoundOutput::~SoundOutput() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SoundOutput::setPlaying(bool playing) {
  {
    std::lock_guard lock(mutex_);
    if (playing_ == playing) return;
    playing_ = playing;
    if (!playing) flushWanted_ = true;
  }
  wake_.notify_all();
}

void SoundOutput::restart(double from) {
  {
    std::lock_guard lock(mutex_);
    restartWanted_ = true;
    ++restarts_;
    heard_.reset();
    samples_.clear();
    written_ = 0;
    startTime_ = from;
  }
  wake_.notify_all();
}

void SoundOutput::finish() {
  std::lock_guard lock(mutex_);
  finishing_ = true;
}

std::optional<SoundOutput::Heard> SoundOutput::heard() const {
  std::lock_guard lock(mutex_);
  if (!heard_) return std::nullopt;
  // Example: the written sound ends at 12.00 s and the report said 11.90 s, 0.05 s ago: 11.95 s is
  // returned; from 0.10 s after the report, nothing.
  const double unheard = timeAt(written_) - heard_->streamTime;
  // Between the thread's reports the sink plays on in real time, up to what it was given.
  const double elapsed = playing_ ? std::chrono::duration<double>(Clock::now() - heardAt_).count() : 0;
  if (elapsed >= unheard) return std::nullopt;
  return Heard{heard_->streamTime + elapsed, heard_->sinkTime + elapsed};
}

void SoundOutput::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Served before stopping_, so a pending flush or seek still reaches the sink.
    if (restartWanted_ || flushWanted_) {
      flushSink(lock, restartWanted_);
      continue;
    }
    if (stopping_) break;
    if (!playing_) {
      wake_.wait(lock);
      continue;
    }
    // The source is asked only when all that is queued is already in the sink, and it is called
    // with mutex_ held.
    if (written_ == framesQueued() && !fill()) {
      wake_.wait_for(lock, kSourcePoll);
      continue;
    }
    writePiece(lock);
  }
  const bool finishing = finishing_;
  lock.unlock();
  if (finishing) {
    sink_->drain();
  } else {
    sink_->flush();
  }
}

bool SoundOutput::fill() {
  auto chunk = source_();
  if (!chunk) return false;
  append(std::move(*chunk));
  return true;
}

void SoundOutput::append(SoundChunk chunk) {
  // Only a gap between kGapSlack and kLongestGap is closed, and gapFrames counts samples. Example:
  // the queue ends at 10.00 s and a chunk starts at 10.10 s: 9600 zero samples go first; a chunk
  // at 9.95 s loses its first 4800 samples instead.
  const double gap = chunk.time - timeAt(framesQueued());
  const auto gapFrames = static_cast<size_t>(std::lround(std::abs(gap) * SoundChunk::kRate)) * SoundChunk::kChannels;
  if (std::abs(gap) > kGapSlack && std::abs(gap) < kLongestGap) {
    if (gap > 0) {
      samples_.insert(samples_.end(), gapFrames, 0);
    } else {
      chunk.samples.erase(chunk.samples.begin(),
                          chunk.samples.begin() + static_cast<std::ptrdiff_t>(std::min(gapFrames, chunk.samples.size())));
    }
  }
  samples_.insert(samples_.end(), chunk.samples.begin(), chunk.samples.end());
}

void SoundOutput::writePiece(std::unique_lock<std::mutex>& lock) {
  const size_t frames = std::min(kPieceFrames, framesQueued() - written_);
  const float gain = AVAudioSession::sharedInstance().outputVolume();
  std::vector<int16_t> piece(frames * SoundChunk::kChannels);
  const auto from = samples_.begin() + static_cast<std::ptrdiff_t>(written_ * SoundChunk::kChannels);
  std::transform(from, from + static_cast<std::ptrdiff_t>(piece.size()), piece.begin(),
                 [gain](int16_t sample) { return static_cast<int16_t>(std::lround(sample * gain)); });
  const uint64_t restarts = restarts_;
  lock.unlock();
  sink_->write(piece.data(), frames);
  const double latency = sink_->latency();
  const double sinkTime = static_cast<double>(sink_->framesHeard()) / SoundChunk::kRate;
  lock.lock();
  // A seek meanwhile dropped what this piece came from.
  if (restarts != restarts_) return;
  written_ += frames;
  heard_ = Heard{timeAt(written_) - latency, sinkTime};
  heardAt_ = Clock::now();
  // What has been heard is never written again.
  const auto unheard = static_cast<size_t>(std::ceil(latency * SoundChunk::kRate));
  // Example: 4800 frames written and a latency of 0.05 s: 2400 are dropped, written_ becomes 2400
  // and startTime_ moves on 0.05 s, so timeAt() still gives the same times for what is left.
  const size_t heardFrames = written_ > unheard ? written_ - unheard : 0;
  samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(heardFrames * SoundChunk::kChannels));
  written_ -= heardFrames;
  startTime_ += static_cast<double>(heardFrames) / SoundChunk::kRate;
}

void SoundOutput::flushSink(std::unique_lock<std::mutex>& lock, bool restart) {
  // Cleared before unlocking, so a request made during the flush is served on the next turn.
  flushWanted_ = restartWanted_ = false;
  lock.unlock();
  // Read before the flush, it is what the sink is about to drop.
  const double latency = sink_->latency();
  sink_->flush();
  lock.lock();
  heard_.reset();
  // A restart cleared the sound already.
  if (restart || restartWanted_) return;
  // What the sink dropped unheard is written again when playing resumes.
  const auto unheard = static_cast<size_t>(std::lround(latency * SoundChunk::kRate));
  written_ -= std::min(written_, unheard);
}

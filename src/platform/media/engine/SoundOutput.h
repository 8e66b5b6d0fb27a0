#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/media/engine/AudioSink.h"
#include "platform/media/engine/SoundChunk.h"

// Plays one item's sound into the sink on a thread of its own, at the system volume, and tells
// where on the stream's timeline the listener is, which the item's pictures follow.
//
// Pausing flushes the sink; what was written but not heard is kept and written again on playing.
// A seek drops everything. Main thread only, apart from the source, which the thread calls for
// the next chunk (nothing when none is waiting yet). The destructor flushes the sink (or, after
// finish(), lets it play out) and waits for the thread.
class SoundOutput {
 public:
  using Source = std::function<std::optional<SoundChunk>()>;
  // Where the listener is: on the stream's timeline, and on the sink's (seconds it has played).
  struct Heard {
    double streamTime;
    double sinkTime;
  };

  // The sound's timeline starts at `from`: sound before it is cut, a start after it is preceded by
  // silence, as are gaps; a jump beyond kLongestGap is a break in the timestamps, played on as if
  // there were none.
  SoundOutput(std::shared_ptr<AudioSink> sink, Source source, double from);
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  void setPlaying(bool playing);
  // A seek: the sound queued and written goes; the timeline starts again at `from`.
  void restart(double from);
  // The stream ended: what is written is heard to its end when the output closes.
  void finish();
  // Nothing while the sink has heard all it was given (before the first write, after a flush,
  // when the sound ran out): the caller keeps time itself then.
  std::optional<Heard> heard() const;

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr size_t kPieceFrames = SoundChunk::kRate / 100;
  static constexpr double kGapSlack = 0.03;
  static constexpr double kLongestGap = 5;

  void run();
  // Holds mutex_. False when no sound is waiting.
  bool fill();
  // Holds mutex_.
  void append(SoundChunk chunk);
  void writePiece(std::unique_lock<std::mutex>& lock);
  void flushSink(std::unique_lock<std::mutex>& lock, bool restart);
  size_t framesQueued() const { return samples_.size() / SoundChunk::kChannels; }
  double timeAt(size_t frame) const { return startTime_ + static_cast<double>(frame) / SoundChunk::kRate; }

  const std::shared_ptr<AudioSink> sink_;
  const Source source_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<int16_t> samples_;  // from the oldest frame not yet heard
  double startTime_ = 0;         // the time of samples_' first frame
  size_t written_ = 0;           // frames of samples_ in the sink
  bool playing_ = false;
  bool stopping_ = false;
  bool finishing_ = false;
  bool flushWanted_ = false;
  bool restartWanted_ = false;
  uint64_t restarts_ = 0;
  std::optional<Heard> heard_;
  Clock::time_point heardAt_{};
  std::thread thread_;
};

#pragma once

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/engine/AudioSink.h"

// A device that writes what it plays to a WAV file. It plays in real time through a buffer of
// kBufferSeconds, like a sound card: only what has been heard reaches the file, so a flush drops the
// rest as a device would. The header's sizes are right after every flush and drain and on close.
class WavSink : public AudioSink {
 public:
  static constexpr double kBufferSeconds = 0.1;

  // Null when the file cannot be made, or when the path names something other than a file (a FIFO,
  // a device), which is refused without waiting on it. The first failed write is logged.
  static std::shared_ptr<WavSink> create(const std::string& path);
  ~WavSink() override;

  void write(const int16_t* samples, size_t frames) override;
  double latency() override;
  void flush() override;
  void drain() override;
  int64_t framesHeard() override;

 private:
  using Clock = std::chrono::steady_clock;
  WavSink(std::FILE* file, std::string path);

  // Moves what has been heard by now from the buffer to the file. Holds mutex_.
  void play();
  void hear(size_t frames);
  void writeHeader();
  // Logs the first write that failed.
  void checkWritten(bool written);

  std::mutex mutex_;
  std::FILE* file_;
  std::string path_;
  bool writeFailed_ = false;
  std::vector<int16_t> buffer_;  // written, not yet heard
  Clock::time_point playedUntil_{};
  int64_t framesHeard_ = 0;
};

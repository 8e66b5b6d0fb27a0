#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/media/engine/AudioSink.h"

struct pa_simple;

// The PulseAudio server's default output, through its simple (blocking) interface.
class PulseSink : public AudioSink {
 public:
  // Null when no server answers.
  static std::shared_ptr<PulseSink> connect();
  ~PulseSink() override;

  void write(const int16_t* samples, size_t frames) override;
  double latency() override;
  void flush() override;
  void drain() override;
  int64_t framesHeard() override;

 private:
  explicit PulseSink(pa_simple* stream) : stream_(stream) {}
  double latencyLocked();

  std::mutex mutex_;
  pa_simple* stream_;
  int64_t framesWritten_ = 0;
  int64_t framesDropped_ = 0;  // written, then flushed unheard
};

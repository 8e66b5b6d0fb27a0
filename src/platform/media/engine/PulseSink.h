#pragma once

#include <memory>

#include "platform/media/engine/DeviceSink.h"

struct pa_simple;

// The PulseAudio server's default output, through its simple (blocking) interface.
class PulseSink : public DeviceSink {
 public:
  // Null when no server answers.
  static std::shared_ptr<PulseSink> connect();
  ~PulseSink() override;

 private:
  explicit PulseSink(pa_simple* stream) : stream_(stream) {}
  size_t writeFrames(const int16_t* samples, size_t frames) override;
  int64_t queuedFrames() override;
  void dropQueued() override;
  void playQueued() override;

  pa_simple* stream_;
};

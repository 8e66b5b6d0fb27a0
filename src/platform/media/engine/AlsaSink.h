#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/media/engine/AudioSink.h"

typedef struct _snd_pcm snd_pcm_t;

// The ALSA default device, for machines without a PulseAudio server.
class AlsaSink : public AudioSink {
 public:
  // Null when the device cannot be opened in the sound's format.
  static std::shared_ptr<AlsaSink> open();
  ~AlsaSink() override;

  void write(const int16_t* samples, size_t frames) override;
  double latency() override;
  void flush() override;
  void drain() override;
  int64_t framesHeard() override;

 private:
  explicit AlsaSink(snd_pcm_t* device) : device_(device) {}
  int64_t delayFrames();

  std::mutex mutex_;
  snd_pcm_t* device_;
  int64_t framesWritten_ = 0;
  int64_t framesDropped_ = 0;  // written, then flushed unheard
};

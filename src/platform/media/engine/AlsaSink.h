#pragma once

#include <memory>

#include "platform/media/engine/DeviceSink.h"

typedef struct _snd_pcm snd_pcm_t;

// The ALSA default device, for machines without a PulseAudio server.
class AlsaSink : public DeviceSink {
 public:
  // Null when the device cannot be opened in the sound's format.
  static std::shared_ptr<AlsaSink> open();
  ~AlsaSink() override;

 private:
  explicit AlsaSink(snd_pcm_t* device) : device_(device) {}
  size_t writeFrames(const int16_t* samples, size_t frames) override;
  int64_t queuedFrames() override;
  void dropQueued() override;
  void playQueued() override;

  snd_pcm_t* device_;
};

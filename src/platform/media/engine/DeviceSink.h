#pragma once

#include <cstdint>
#include <mutex>

#include "platform/media/engine/AudioSink.h"

// A sound device behind a blocking interface (PulseAudio's simple API, ALSA). Counts the frames
// heard from those written, those flushed unheard and those still queued in the device; calls
// reach the device one at a time.
class DeviceSink : public AudioSink {
 public:
  void write(const int16_t* samples, size_t frames) final;
  double latency() final;
  void flush() final;
  void drain() final;
  int64_t framesHeard() final;

 protected:
  // The frames written, blocking while the device is full; fewer when it failed.
  virtual size_t writeFrames(const int16_t* samples, size_t frames) = 0;
  // Frames written and not yet heard.
  virtual int64_t queuedFrames() = 0;
  virtual void dropQueued() = 0;
  virtual void playQueued() = 0;

 private:
  std::mutex mutex_;
  int64_t framesWritten_ = 0;
  int64_t framesDropped_ = 0;  // written, then flushed unheard
};

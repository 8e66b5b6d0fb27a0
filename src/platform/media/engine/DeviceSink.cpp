/*
 * Serializes every device call under one mutex and tracks frames heard as those written, less
 * those flushed unheard, less those still queued.
 */
#include "platform/media/engine/DeviceSink.h"

#include "platform/media/engine/SoundChunk.h"

void DeviceSink::write(const int16_t* samples, size_t frames) {
  std::lock_guard lock(mutex_);
  framesWritten_ += static_cast<int64_t>(writeFrames(samples, frames));
}

double DeviceSink::latency() {
  std::lock_guard lock(mutex_);
  return static_cast<double>(queuedFrames()) / SoundChunk::kRate;
}

void DeviceSink::flush() {
  std::lock_guard lock(mutex_);
  // Counted before dropQueued empties the queue, since afterwards queuedFrames would no longer
  // include them.
  framesDropped_ += queuedFrames();
  dropQueued();
}

void DeviceSink::drain() {
  std::lock_guard lock(mutex_);
  playQueued();
}

int64_t DeviceSink::framesHeard() {
  std::lock_guard lock(mutex_);
  return framesWritten_ - framesDropped_ - queuedFrames();
}

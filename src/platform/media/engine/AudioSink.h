#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Where sound goes: a device that plays SoundChunk's format (48 kHz, stereo, 16-bit) at its own
// pace. write() blocks while the device's buffer is full, so a writer is paced by what is heard.
// Thread-safe; one writer at a time is expected.
class AudioSink {
 public:
  virtual ~AudioSink() = default;

  // `frames` frames of interleaved samples.
  virtual void write(const int16_t* samples, size_t frames) = 0;
  // Seconds written but not yet heard.
  virtual double latency() = 0;
  // Drops what is written and not yet heard.
  virtual void flush() = 0;
  // Waits until what is written has been heard.
  virtual void drain() = 0;
  // Frames heard since the sink opened: the sink's own time line.
  virtual int64_t framesHeard() = 0;

  // VIDEOAPP_AUDIO_OUT's value that plays the sound nowhere.
  static constexpr const char* kNowhere = "none";

  // The sink chosen at start: none (null) when VIDEOAPP_AUDIO_OUT is kNowhere, else the WAV file
  // it names, else the PulseAudio server, else the ALSA default device, else none (null, after one
  // log line).
  static std::shared_ptr<AudioSink> open();
};

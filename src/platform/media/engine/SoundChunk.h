#pragma once

#include <cstdint>
#include <vector>

// Decoded sound as it is played: 48 kHz, two channels, interleaved 16-bit samples, starting at
// `time` seconds on the stream's timeline.
struct SoundChunk {
  static constexpr int kRate = 48'000;
  static constexpr int kChannels = 2;

  double time = 0;
  std::vector<int16_t> samples;

  double seconds() const { return static_cast<double>(samples.size()) / kChannels / kRate; }
};

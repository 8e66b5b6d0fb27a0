/*
 * Plays interleaved signed 16-bit little-endian sound through PulseAudio's blocking simple API.
 * connect opens one playback stream, and writing, latency, flush and drain all act on that same
 * stream.
 */
#include "platform/media/engine/PulseSink.h"

#include <pulse/simple.h>

#include "platform/media/engine/SoundChunk.h"

namespace {
// A short buffer keeps a flush (pause, seek) close to what was heard.
constexpr uint32_t kTargetBytes = SoundChunk::kRate / 10 * SoundChunk::kChannels * 2;
}  // namespace

std::shared_ptr<PulseSink> PulseSink::connect() {
  pa_sample_spec spec{};
  spec.format = PA_SAMPLE_S16LE;
  spec.rate = SoundChunk::kRate;
  spec.channels = SoundChunk::kChannels;
  pa_buffer_attr buffer{};
  // -1 leaves these sizes to the server; only the target length is chosen here.
  buffer.maxlength = static_cast<uint32_t>(-1);
  buffer.tlength = kTargetBytes;
  buffer.prebuf = static_cast<uint32_t>(-1);
  buffer.minreq = static_cast<uint32_t>(-1);
  buffer.fragsize = static_cast<uint32_t>(-1);
  int error = 0;
  pa_simple* stream = pa_simple_new(nullptr, "videoapp", PA_STREAM_PLAYBACK, nullptr, "playback", &spec, nullptr,
                                    &buffer, &error);
  if (!stream) return nullptr;
  return std::shared_ptr<PulseSink>(new PulseSink(stream));
}

PulseSink::~PulseSink() { pa_simple_free(stream_); }

size_t PulseSink::writeFrames(const int16_t* samples, size_t frames) {
  int error = 0;
  // A frame is one sample per channel, two bytes each; a failed write reports no frames taken.
  return pa_simple_write(stream_, samples, frames * SoundChunk::kChannels * 2, &error) == 0 ? frames : 0;
}

int64_t PulseSink::queuedFrames() {
  int error = 0;
  const pa_usec_t usec = pa_simple_get_latency(stream_, &error);
  // Latency in microseconds times the rate gives the frames still to be heard; a failed query
  // counts as none queued.
  return usec == static_cast<pa_usec_t>(-1) ? 0 : static_cast<int64_t>(usec * SoundChunk::kRate / 1'000'000);
}

void PulseSink::dropQueued() {
  int error = 0;
  pa_simple_flush(stream_, &error);
}

void PulseSink::playQueued() {
  int error = 0;
  pa_simple_drain(stream_, &error);
}

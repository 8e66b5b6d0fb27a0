#include "platform/media/engine/AlsaSink.h"

#include <alsa/asoundlib.h>

#include "platform/media/engine/SoundChunk.h"

namespace {
// A short buffer keeps a flush (pause, seek) close to what was heard.
constexpr unsigned kLatencyMicroseconds = 100'000;

// ALSA's own messages (a machine without a card prints several) stay out of the app's log.
void quiet(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

std::shared_ptr<AlsaSink> AlsaSink::open() {
  snd_lib_error_set_handler(&quiet);
  snd_pcm_t* device = nullptr;
  if (snd_pcm_open(&device, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return nullptr;
  if (snd_pcm_set_params(device, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, SoundChunk::kChannels,
                         SoundChunk::kRate, 1, kLatencyMicroseconds) < 0) {
    snd_pcm_close(device);
    return nullptr;
  }
  return std::shared_ptr<AlsaSink>(new AlsaSink(device));
}

AlsaSink::~AlsaSink() { snd_pcm_close(device_); }

size_t AlsaSink::writeFrames(const int16_t* samples, size_t frames) {
  size_t done = 0;
  while (done < frames) {
    auto written = snd_pcm_writei(device_, samples + done * SoundChunk::kChannels, frames - done);
    // An underrun stops the device; it is set going again and the write retried.
    if (written < 0 && snd_pcm_recover(device_, static_cast<int>(written), 1) < 0) break;
    if (written > 0) done += static_cast<size_t>(written);
  }
  return done;
}

int64_t AlsaSink::queuedFrames() {
  snd_pcm_sframes_t delay = 0;
  if (snd_pcm_delay(device_, &delay) < 0 || delay < 0) return 0;
  return delay;
}

void AlsaSink::dropQueued() {
  snd_pcm_drop(device_);
  snd_pcm_prepare(device_);
}

void AlsaSink::playQueued() {
  snd_pcm_drain(device_);
  snd_pcm_prepare(device_);
}

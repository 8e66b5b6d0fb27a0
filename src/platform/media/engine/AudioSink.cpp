/*
 * Chooses where sound goes at start-up. A WAV file or no sound is picked when the environment asks
 * for it; otherwise PulseAudio is tried, then ALSA, then no sound.
 */
#include "platform/media/engine/AudioSink.h"

#include <cstdlib>
#include <string_view>

#include "platform/foundation/NSLog.h"
#include "platform/media/engine/AlsaSink.h"
#include "platform/media/engine/PulseSink.h"
#include "platform/media/engine/WavSink.h"

std::shared_ptr<AudioSink> AudioSink::open() {
  // A non-empty variable decides on its own. If its WAV file cannot be made, playback runs silent
  // rather than falling back to a device.
  if (const char* path = std::getenv("VIDEOAPP_AUDIO_OUT"); path && *path) {
    if (std::string_view(path) == kNowhere) return nullptr;
    if (auto wav = WavSink::create(path)) return wav;
    NSLog("sound: cannot write %@; playing without sound", path);
    return nullptr;
  }
  if (auto pulse = PulseSink::connect()) return pulse;
  if (auto alsa = AlsaSink::open()) return alsa;
  NSLog("sound: no PulseAudio server or ALSA device; playing without sound");
  return nullptr;
}

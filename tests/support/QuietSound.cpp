// Linked into every test binary: a real media engine made by a test plays its sound nowhere, not
// through the machine's PulseAudio server or ALSA device (noise at a desk, a device held on a build
// machine). A test that listens names its own WAV file; a value set before the run is kept, and the
// programs the tests start inherit it.
#include <cstdlib>

namespace {

const bool quiet = [] {
  const char* out = std::getenv("VIDEOAPP_AUDIO_OUT");
  if (!out || !*out) ::setenv("VIDEOAPP_AUDIO_OUT", "none", 1);
  return true;
}();

}  // namespace

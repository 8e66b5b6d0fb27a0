/*
 * Checks where engine sound goes: VIDEOAPP_AUDIO_OUT names the target, and of the tried targets
 * only a WAV file that can be created opens a sink, while refused targets log a line and "nowhere"
 * neither opens nor logs. A WAV sink that cannot write reports the failure once across repeated
 * writes and drains.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/media/engine/AudioSink.h"
#include "platform/media/engine/SoundChunk.h"
#include "platform/media/engine/WavSink.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"

namespace {

TEST(AudioSinkTest, TestsPlayTheirSoundNowhereUnlessOneNamesAFile) {
  // Set for the whole test binary, before any test: no test's engine reaches the machine's device.
  const char* out = std::getenv("VIDEOAPP_AUDIO_OUT");
  // Without this variable already set, the rest of the test has no known starting point.
  ASSERT_TRUE(out && *out);

  const TempHome home;
  const auto fifo = home.root() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string name;
    std::string out;
    bool opens;
    bool logs;
  };
  const std::vector<Case> cases = {
      {"nowhere", AudioSink::kNowhere, false, false},
      {"a WAV file", (home.root() / "heard.wav").string(), true, false},
      {"a file that cannot be made", (home.root() / "missing" / "heard.wav").string(), false, true},
      // Opening a FIFO without a reader for writing would wait for one for ever.
      {"a FIFO", fifo.string(), false, true},
      {"a device", "/dev/full", false, true},
      {"a folder", home.root().string(), false, true},
  };
  // Each case runs under its own trace, environment and log capture.
  for (const auto& [name, value, opens, logs] : cases) {
    SCOPED_TRACE(name);
    ScopedEnvironment environment;
    environment.set("VIDEOAPP_AUDIO_OUT", value.c_str());
    const LogCapture log;
    EXPECT_EQ(AudioSink::open() != nullptr, opens);
    EXPECT_EQ(!log.lines().empty(), logs);
  }
}

TEST(AudioSinkTest, AFileThatCannotTakeTheSoundIsReportedOnce) {
  const TempHome home;
  const auto sink = WavSink::create((home.root() / "heard.wav").string());
  ASSERT_TRUE(sink);
  const LogCapture log;
  // Silence for 64 frames, with one sample per channel in each frame.
  const std::vector<int16_t> silence(64 * SoundChunk::kChannels, 0);
  {
    const FullDisk full;
    // Three rounds of writing and draining, so a once-only report is checked against repeated
    // failures.
    for (int round = 0; round < 3; ++round) {
      sink->write(silence.data(), 64);
      sink->drain();
    }
  }
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("sound: cannot write"));
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/media/engine/AudioSink.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"

namespace {

TEST(AudioSinkTest, TestsPlayTheirSoundNowhereUnlessOneNamesAFile) {
  // Set for the whole test binary, before any test: no test's engine reaches the machine's device.
  const char* out = std::getenv("VIDEOAPP_AUDIO_OUT");
  ASSERT_TRUE(out && *out);

  const TempHome home;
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
  };
  for (const auto& [name, value, opens, logs] : cases) {
    SCOPED_TRACE(name);
    ScopedEnvironment environment;
    environment.set("VIDEOAPP_AUDIO_OUT", value.c_str());
    const LogCapture log;
    EXPECT_EQ(AudioSink::open() != nullptr, opens);
    EXPECT_EQ(!log.lines().empty(), logs);
  }
}

}  // namespace

/*
 * Tests that LaunchEnvironment::apply reads the VIDEOAPP_* variables to move the app home and set
 * the main bundle's content, report and stream hosts. Empty or malformed values leave the defaults
 * in place and are logged. ScopedEnvironment puts the variables back after each test. The fixture
 * clears the installed main bundle before and after each test, so one test's apply never shows up
 * in the next.
 */
#include "platform/foundation/LaunchEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/NSBundle.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

namespace {

using Host = NSBundle::Host;

// Sets environment variables for one test and puts the previous values back.
class ScopedEnvironment {
 public:
  // Saves nullopt when the variable was unset, so the destructor knows to unset it rather than set
  // it to empty text.
  ScopedEnvironment& set(const char* name, const char* value) {
    const char* previous = std::getenv(name);
    saved_.push_back({name, previous ? std::optional<std::string>(previous) : std::nullopt});
    ::setenv(name, value, 1);
    return *this;
  }
  ~ScopedEnvironment() {
    // Restores in reverse order, so a name set twice ends at the value it had before the first
    // set.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->value) {
        ::setenv(it->name.c_str(), it->value->c_str(), 1);
      } else {
        ::unsetenv(it->name.c_str());
      }
    }
  }

 private:
  struct Saved {
    std::string name;
    std::optional<std::string> value;
  };
  std::vector<Saved> saved_;
};

class LaunchEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override { NSBundle::setMainBundle(nullptr); }
  void TearDown() override { NSBundle::setMainBundle(nullptr); }

  TempHome home;
  ScopedEnvironment environment;
};

TEST_F(LaunchEnvironmentTest, VariablesPointTheAppAtLoopback) {
  const auto otherHome = home.root() / "other";
  environment.set("VIDEOAPP_HOME", otherHome.c_str())
      .set("VIDEOAPP_CONTENT_HOST", "127.0.0.1:18080")
      .set("VIDEOAPP_REPORT_HOST", "localhost")
      .set("VIDEOAPP_STREAM_HOST", "[::1]:18082");
  LaunchEnvironment::apply();

  EXPECT_EQ(AppHome::root(), otherHome);
  const auto bundle = NSBundle::mainBundle();
  EXPECT_EQ(bundle->contentHost(), (Host{"127.0.0.1", 18080}));
  // A host given without a port gets 8888. A bracketed IPv6 address keeps its brackets in the host
  // part.
  EXPECT_EQ(bundle->reportHost(), (Host{"localhost", 8888}));
  EXPECT_EQ(bundle->streamHost(), (Host{"[::1]", 18082}));
  EXPECT_EQ(bundle->backendKey(), "k7%mq2Lr");
}

TEST_F(LaunchEnvironmentTest, EmptyOrMalformedVariablesChangeNothing) {
  // Empty values count as unset. A value with a scheme and a path is not a host and port, so it is
  // rejected and named in the log.
  environment.set("VIDEOAPP_HOME", "").set("VIDEOAPP_CONTENT_HOST", "").set("VIDEOAPP_REPORT_HOST", "http://evil:80/x");
  LogCapture log;
  LaunchEnvironment::apply();

  EXPECT_EQ(AppHome::root(), home.root());
  const auto bundle = NSBundle::mainBundle();
  EXPECT_EQ(bundle->contentHost(), (Host{"127.0.0.1", 8888}));
  EXPECT_EQ(bundle->reportHost(), (Host{"127.0.0.1", 8888}));
  EXPECT_TRUE(log.contains("ignoring VIDEOAPP_REPORT_HOST"));
}

}  // namespace

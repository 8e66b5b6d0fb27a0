#include "platform/foundation/NSDate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;

// Sets the process's time zone for one test and puts the previous one back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* previous = std::getenv("TZ")) previous_ = previous;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    if (previous_) {
      ::setenv("TZ", previous_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

const Clock::WallTime kStart = VirtualClock().wallNow();  // 2016-05-01 08:30:00 UTC

TEST(NSDateTest, DescriptionIsUtcToTheSecond) {
  EXPECT_EQ(NSDate::description(kStart), "2016-05-01 08:30:00 +0000");
  EXPECT_EQ(NSDate::description(kStart + 999ms), "2016-05-01 08:30:00 +0000");
  EXPECT_EQ(NSDate::description(Clock::WallTime{} - 1s), "1969-12-31 23:59:59 +0000");
}

TEST(NSDateTest, LocalTextUsesTheDeviceTimeZoneBothWays) {
  ScopedTimeZone zone("CST-8");
  EXPECT_EQ(NSDate::localText(kStart), "2016-05-01 16:30:00");
  EXPECT_EQ(NSDate::parseLocalText("2016-05-01 16:30:00"), kStart);
  EXPECT_EQ(NSDate::parseLocalText("2016-02-29 00:00:00"), NSDate::parseLocalText("2016-02-28 00:00:00").value() + 24h);
}

TEST(NSDateTest, TextsOfAnotherShapeOrAMissingDayParseAsNothing) {
  ScopedTimeZone zone("UTC0");
  for (const char* text : {"", "2016-5-1 8:30:00", "2016-05-01T08:30:00", "2016-05-0108:30:00", " 2016-05-01 08:30:00",
                           "2016-05-01 08:30:00 ", "2016-05-01 08:30", "+016-05-01 08:30:00", "2016-13-01 00:00:00",
                           "2016-00-10 00:00:00", "2015-02-29 00:00:00", "2016-04-31 00:00:00", "2016-05-01 24:00:00",
                           "2016-05-01 23:60:00", "2016-05-01 23:59:60", "２016-05-01 08:30:00"}) {
    EXPECT_EQ(NSDate::parseLocalText(text), std::nullopt) << text;
  }
}

TEST(NSDateTest, NowIsTheInstalledClocksWallTime) {
  auto clock = std::make_shared<VirtualClock>();
  Clock::setCurrent(clock);
  EXPECT_EQ(NSDate::now(), kStart);
  clock->advanceBy(90);
  EXPECT_EQ(NSDate::description(NSDate::now()), "2016-05-01 08:31:30 +0000");
  Clock::setCurrent(nullptr);
}

}  // namespace

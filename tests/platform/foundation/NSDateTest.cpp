/*
 * Tests NSDate's text forms. description prints UTC cut to the second. localText and
 * parseLocalText convert through the process time zone that ScopedTimeZone sets. parseLocalText
 * accepts only the exact "YYYY-MM-DD hh:mm:ss" shape, naming a real date in the years 1970 to
 * 9999. now reads the clock installed with Clock::setCurrent.
 */
#include "platform/foundation/NSDate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/ScopedTimeZone.h"

namespace {

using namespace std::chrono_literals;

const Clock::WallTime kStart = VirtualClock().wallNow();  // 2016-05-01 08:30:00 UTC

TEST(NSDateTest, DescriptionIsUtcToTheSecond) {
  EXPECT_EQ(NSDate::description(kStart), "2016-05-01 08:30:00 +0000");
  // Sub-second parts are dropped, not rounded, so 999 ms later still prints :00. One second before
  // the epoch prints the previous day.
  EXPECT_EQ(NSDate::description(kStart + 999ms), "2016-05-01 08:30:00 +0000");
  EXPECT_EQ(NSDate::description(Clock::WallTime{} - 1s), "1969-12-31 23:59:59 +0000");
}

TEST(NSDateTest, LocalTextUsesTheDeviceTimeZoneBothWays) {
  // In POSIX TZ form, CST-8 is eight hours east of UTC, so 08:30 UTC reads as 16:30. Since 2016 is
  // a leap year, February 29 parses to exactly 24 hours after February 28.
  ScopedTimeZone zone("CST-8");
  EXPECT_EQ(NSDate::localText(kStart), "2016-05-01 16:30:00");
  EXPECT_EQ(NSDate::parseLocalText("2016-05-01 16:30:00"), kStart);
  EXPECT_EQ(NSDate::parseLocalText("2016-02-29 00:00:00"), NSDate::parseLocalText("2016-02-28 00:00:00").value() + 24h);
}

TEST(NSDateTest, TextsOfAnotherShapeOrAMissingDayParseAsNothing) {
  ScopedTimeZone zone("UTC0");
  // Each text breaks one rule: unpadded fields, the wrong separator, extra or missing characters,
  // a sign, month 13 or 0, February 29 in 2015, April 31, hour 24, minute 60, second 60, or a
  // full-width digit.
  for (const char* text : {"", "2016-5-1 8:30:00", "2016-05-01T08:30:00", "2016-05-0108:30:00", " 2016-05-01 08:30:00",
                           "2016-05-01 08:30:00 ", "2016-05-01 08:30", "+016-05-01 08:30:00", "2016-13-01 00:00:00",
                           "2016-00-10 00:00:00", "2015-02-29 00:00:00", "2016-04-31 00:00:00", "2016-05-01 24:00:00",
                           "2016-05-01 23:60:00", "2016-05-01 23:59:60", "２016-05-01 08:30:00"}) {
    EXPECT_EQ(NSDate::parseLocalText(text), std::nullopt) << text;
  }
}

TEST(NSDateTest, OnlyYearsFrom1970To9999Parse) {
  using namespace std::chrono;
  struct Case {
    const char* zone;
    const char* text;
    std::optional<sys_seconds> time;
  };
  const std::vector<Case> cases = {
      {"UTC0", "0000-01-01 00:00:00", std::nullopt},
      {"UTC0", "1700-06-15 12:00:00", std::nullopt},
      {"UTC0", "1969-12-31 23:59:59", std::nullopt},
      {"UTC0", "1970-01-01 00:00:00", sys_days{1970y / 1 / 1}},
      // The one second for which mktime answers -1 is a time like any other.
      {"CST-8", "1970-01-01 07:59:59", sys_days{1970y / 1 / 1} - 1s},
      {"UTC0", "9999-12-31 23:59:59", sys_days{9999y / 12 / 31} + 23h + 59min + 59s},
      {"UTC0", "10000-01-01 00:00:00", std::nullopt},
  };
  for (const auto& test : cases) {
    ScopedTimeZone zone(test.zone);
    EXPECT_EQ(NSDate::parseLocalText(test.text), test.time) << test.text;
  }
}

TEST(NSDateTest, NowIsTheInstalledClocksWallTime) {
  auto clock = std::make_shared<VirtualClock>();
  Clock::setCurrent(clock);
  EXPECT_EQ(NSDate::now(), kStart);
  // The VirtualClock advances in seconds here, so 90 moves 08:30:00 to 08:31:30.
  clock->advanceBy(90);
  EXPECT_EQ(NSDate::description(NSDate::now()), "2016-05-01 08:31:30 +0000");
  // Uninstalls the virtual clock so that later tests read the real one.
  Clock::setCurrent(nullptr);
}

}  // namespace

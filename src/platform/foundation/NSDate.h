#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Clock.h"

// Date texts as the app writes and reads them. "Now" is the process clock's wall time.
class NSDate {
 public:
  static Clock::WallTime now();

  // The standard description of a date: "2016-05-01 08:30:00 +0000" (UTC, to the second), whose
  // order as text is chronological.
  static std::string description(Clock::WallTime time);

  // "yyyy-MM-dd HH:mm:ss" in the device's time zone (the local zone of the process).
  static std::string localText(Clock::WallTime time);
  // Parses exactly "yyyy-MM-dd HH:mm:ss" in the device's time zone; nothing when the text has another
  // shape, names a day or time that does not exist (2015-02-29, 24:00:00) or a year before 1970. In
  // whole seconds, which hold every year to 9999; a WallTime (nanoseconds) ends in 2262.
  static std::optional<std::chrono::sys_seconds> parseLocalText(const std::string& text);
};

#include "platform/foundation/NSDate.h"

#include <cstdio>
#include <ctime>

namespace {

std::tm brokenDown(Clock::WallTime time, bool utc) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(
      std::chrono::floor<std::chrono::seconds>(time));
  std::tm parts{};
  if (utc) {
    gmtime_r(&seconds, &parts);
  } else {
    localtime_r(&seconds, &parts);
  }
  return parts;
}

std::string formatted(const std::tm& parts, const char* pattern) {
  char buffer[64];
  const size_t length = std::strftime(buffer, sizeof buffer, pattern, &parts);
  return std::string(buffer, length);
}

}  // namespace

Clock::WallTime NSDate::now() { return Clock::current()->wallNow(); }

std::string NSDate::description(Clock::WallTime time) {
  return formatted(brokenDown(time, true), "%Y-%m-%d %H:%M:%S +0000");
}

std::string NSDate::localText(Clock::WallTime time) {
  return formatted(brokenDown(time, false), "%Y-%m-%d %H:%M:%S");
}

std::optional<Clock::WallTime> NSDate::parseLocalText(const std::string& text) {
  std::tm parts{};
  int consumed = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                  &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &consumed) != 6 ||
      static_cast<size_t>(consumed) != text.size()) {
    return std::nullopt;
  }
  if (parts.tm_mon < 1 || parts.tm_mon > 12 || parts.tm_mday < 1 || parts.tm_mday > 31 || parts.tm_hour > 23 ||
      parts.tm_min > 59 || parts.tm_sec > 60) {
    return std::nullopt;
  }
  parts.tm_year -= 1900;
  parts.tm_mon -= 1;
  parts.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&parts);
  if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
  return std::chrono::system_clock::from_time_t(seconds);
}

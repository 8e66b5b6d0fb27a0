#include "platform/foundation/NSDate.h"

#include <cctype>
#include <ctime>
#include <string_view>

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

std::optional<std::chrono::sys_seconds> NSDate::parseLocalText(const std::string& text) {
  // Exactly "yyyy-MM-dd HH:mm:ss": sscanf alone would take blanks, signs and missing separators.
  static constexpr std::string_view shape = "0000-00-00 00:00:00";
  if (text.size() != shape.size()) return std::nullopt;
  for (size_t i = 0; i < shape.size(); ++i) {
    const bool digitExpected = shape[i] == '0';
    if (digitExpected != (std::isdigit(static_cast<unsigned char>(text[i])) != 0)) return std::nullopt;
    if (!digitExpected && text[i] != shape[i]) return std::nullopt;
  }
  const auto field = [&](size_t at, size_t length) { return std::stoi(text.substr(at, length)); };
  using namespace std::chrono;
  const year_month_day date{year{field(0, 4)}, month{static_cast<unsigned>(field(5, 2))},
                            day{static_cast<unsigned>(field(8, 2))}};
  std::tm parts{};
  parts.tm_hour = field(11, 2);
  parts.tm_min = field(14, 2);
  parts.tm_sec = field(17, 2);
  // A day that the calendar does not have (2015-02-29) is no date; mktime would roll it over. The app
  // writes no time before 1970: such a year is damage.
  if (!date.ok() || date.year() < year{1970} || parts.tm_hour > 23 || parts.tm_min > 59 || parts.tm_sec > 59) {
    return std::nullopt;
  }
  parts.tm_year = static_cast<int>(date.year()) - 1900;
  parts.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
  parts.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
  parts.tm_isdst = -1;
  // mktime answers -1 for a failure and for the last second of 1969 UTC alike; only a success fills
  // in the weekday.
  parts.tm_wday = -1;
  const std::time_t since1970 = std::mktime(&parts);
  if (parts.tm_wday < 0) return std::nullopt;
  return sys_seconds{seconds{since1970}};
}

// Time texts as the app reads them back ("yyyy-MM-dd HH:mm:ss", local time): parsed, written
// again, and shown as an age against a fixed "now" (2016-05-01 08:30 UTC) and as a duration. Each
// text is read in a zone without daylight saving time, where every parsed time must be written
// as the same text, and in one with it, where some local times do not exist.
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "core/util/CommonFunction.h"
#include "fuzz/FuzzTarget.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSDate.h"

namespace {

// Zones as POSIX texts, so that no zone database is needed.
struct Zone {
  const char* posix;
  bool everyLocalTimeExists;
};
constexpr Zone kZones[] = {{"CST-8", true}, {"CET-1CEST,M3.5.0,M10.5.0/3", false}};

// The process's zone while it lives; the zone before it afterwards.
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) {
    if (const char* previous = std::getenv("TZ")) previous_ = previous;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ScopedZone() {
    if (previous_) {
      ::setenv("TZ", previous_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  ScopedZone(const ScopedZone&) = delete;
  ScopedZone& operator=(const ScopedZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

void readTime(const std::string& text, const Zone& zone) {
  const auto time = NSDate::parseLocalText(text);
  CommonFunction::intervalSinceNow(text);
  // Texts run to year 9999; the clock's nanosecond wall time ends in 2262.
  if (!time || *time > std::chrono::floor<std::chrono::seconds>(Clock::WallTime::max())) return;
  if (zone.everyLocalTimeExists) Fuzz::check(NSDate::localText(*time) == text, "a parsed time is written as its text");
  // In seconds as real numbers: the difference of the clock's own values can overflow.
  const auto seconds = [](Clock::WallTime at) { return std::chrono::duration<double>(at.time_since_epoch()).count(); };
  CommonFunction::intervalHuman(seconds(NSDate::now()) - seconds(*time));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = Fuzz::bytesOf(data, size);
  Clock::setCurrent(std::make_shared<VirtualClock>());
  for (const auto& zone : kZones) {
    const ScopedZone scoped(zone.posix);
    readTime(text, zone);
  }
  // A duration the app shows may come from anywhere: NaN, infinities and huge ones included.
  CommonFunction::intervalHuman(std::strtod(text.c_str(), nullptr));
  Clock::setCurrent(nullptr);
  return 0;
}

#include "play/PlayerTimeText.h"

#include <cmath>
#include <cstdint>

#include "platform/foundation/Format.h"

std::string PlayerTimeText::text(double seconds) {
  const double whole = std::isfinite(seconds) ? std::floor(seconds) : 0;
  constexpr int64_t kDay = 86400;
  // Before 1970 the date falls on the day before: the time of day still runs forward.
  const auto inDay = ((static_cast<int64_t>(std::fmod(whole, kDay)) % kDay) + kDay) % kDay;
  const auto hour = inDay / 3600;
  const auto minute = inDay / 60 % 60;
  const auto second = inDay % 60;
  if (whole / 3600 < 1) return format("%02ld:%02ld", static_cast<long>(minute), static_cast<long>(second));
  const auto hour12 = hour % 12 == 0 ? 12 : hour % 12;
  return format("%ld:%02ld:%02ld", static_cast<long>(hour12), static_cast<long>(minute), static_cast<long>(second));
}

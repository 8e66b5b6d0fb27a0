#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// A media time as a value over a timescale. An indefinite time (a live stream's duration) has no
// value: its seconds are not a number.
struct CMTime {
  int64_t value = 0;
  int32_t timescale = 1;
  bool indefinite = false;

  static constexpr CMTime make(int64_t value, int32_t timescale) { return {value, timescale, false}; }
  static constexpr CMTime zero() { return {}; }
  static constexpr CMTime indefiniteTime() { return {0, 1, true}; }
  // Seconds kept to the microsecond, the precision the engines report.
  static CMTime fromSeconds(double seconds) {
    if (!std::isfinite(seconds)) return indefiniteTime();
    return make(static_cast<int64_t>(std::llround(seconds * 1'000'000)), 1'000'000);
  }

  bool operator==(const CMTime&) const = default;

  double seconds() const {
    if (indefinite || timescale == 0) return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(value) / timescale;
  }
};

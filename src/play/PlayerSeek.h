#pragma once

#include <cstdint>
#include <optional>

// Where a seek of the slider lands, in whole seconds of the current item: the slider's share of
// the playable length, floored, never within the item's last second (then 2 s before its end).
// The item's length being no number or not positive (a stream still loading, a live one) gives
// no seek at all.
class PlayerSeek {
 public:
  static int64_t sliderSeconds(double movieLength, float sliderValue);
  static std::optional<int64_t> target(double movieLength, float sliderValue, double itemTime);
};

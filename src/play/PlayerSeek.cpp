#include "play/PlayerSeek.h"

#include <cmath>

int64_t PlayerSeek::sliderSeconds(double movieLength, float sliderValue) {
  const double seconds = std::floor(movieLength * sliderValue);
  return std::isfinite(seconds) ? static_cast<int64_t>(seconds) : 0;
}

std::optional<int64_t> PlayerSeek::target(double movieLength, float sliderValue, double itemTime) {
  if (!std::isfinite(itemTime) || itemTime <= 0) return std::nullopt;
  double target = static_cast<double>(sliderSeconds(movieLength, sliderValue));
  if (static_cast<float>(itemTime) - target < 1.0) target = itemTime - 2.0;
  // One item plays at a time, so the item that holds the target starts at 0.
  return static_cast<int64_t>(std::max(0.0, std::trunc(target)));
}

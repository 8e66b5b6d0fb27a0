#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

#include "platform/foundation/Clock.h"

// The average number of bytes per second that all requests received over the last few seconds.
class BandwidthMeter {
 public:
  static BandwidthMeter& shared();

  void record(int64_t bytes);
  double averageBytesPerSecond() const;
  void reset();

 private:
  static constexpr double kWindowSeconds = 5.0;

  void dropOld(Clock::TimePoint now) const;

  mutable std::mutex mutex_;
  mutable std::deque<std::pair<Clock::TimePoint, int64_t>> samples_;
};

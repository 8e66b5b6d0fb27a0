/*
 * A process-wide five-second sliding window of received byte counts: record() appends a
 * timestamped sample and averageBytesPerSecond() sums what remains, and both first prune expired
 * samples under one mutex.
 */
#include "platform/net/BandwidthMeter.h"

BandwidthMeter& BandwidthMeter::shared() {
  // Never destroyed: the network thread may still record a transfer's bytes while the process exits.
  static BandwidthMeter* meter = new BandwidthMeter();
  return *meter;
}

void BandwidthMeter::record(int64_t bytes) {
  if (bytes <= 0) return;
  const auto now = Clock::current()->now();
  std::lock_guard lock(mutex_);
  samples_.emplace_back(now, bytes);
  dropOld(now);
}

double BandwidthMeter::averageBytesPerSecond() const {
  const auto now = Clock::current()->now();
  std::lock_guard lock(mutex_);
  dropOld(now);
  int64_t total = 0;
  for (const auto& sample : samples_) total += sample.second;
  // Divides by the full window however recent the first sample is: 1,000,000 bytes recorded one
  // second ago give 200,000.
  return static_cast<double>(total) / kWindowSeconds;
}

void BandwidthMeter::reset() {
  std::lock_guard lock(mutex_);
  samples_.clear();
}

void BandwidthMeter::dropOld(Clock::TimePoint now) const {
  const auto oldest = now - Clock::toNanoseconds(kWindowSeconds);
  while (!samples_.empty() && samples_.front().first < oldest) samples_.pop_front();
}

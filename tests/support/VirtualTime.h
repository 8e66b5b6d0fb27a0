#pragma once

#include <memory>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Clock.h"

// Puts the process on a fresh virtual clock with an empty main loop for one test, and back on the
// system clock with an empty main loop afterwards.
class VirtualTime {
 public:
  VirtualTime();
  ~VirtualTime();
  VirtualTime(const VirtualTime&) = delete;
  VirtualTime& operator=(const VirtualTime&) = delete;

  VirtualClock& clock() { return *clock_; }
  RunLoop& loop() { return RunLoop::main(); }
  // Seconds since the test began, on the virtual clock.
  double elapsed() const;

 private:
  std::shared_ptr<VirtualClock> clock_;
  Clock::TimePoint start_;
};

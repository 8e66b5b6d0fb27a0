/*
 * Holds the process-wide clock behind a mutex and implements both clocks. The system clock reads
 * steady_clock and system_clock. The virtual clock keeps a nanosecond time that only advanceBy and
 * advanceTo move, and derives its wall time from its start instant plus that offset.
 */
#include "platform/foundation/Clock.h"

namespace {

// Never destroyed: the network thread still reads the clock while the process runs its exit
// handlers.
std::mutex& currentMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::shared_ptr<Clock>& currentClock() {
  // Leaked for the same reason as the mutex; a system clock is in place before any setCurrent.
  static auto* clock = new std::shared_ptr<Clock>(std::make_shared<SystemClock>());
  return *clock;
}

}  // namespace

std::shared_ptr<Clock> Clock::current() {
  std::lock_guard lock(currentMutex());
  // Returns a copy of the pointer, so a caller keeps a working clock even if setCurrent replaces
  // it meanwhile.
  return currentClock();
}

void Clock::setCurrent(std::shared_ptr<Clock> clock) {
  std::lock_guard lock(currentMutex());
  // A null clock puts a fresh system clock back, so current() never returns null.
  currentClock() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

std::chrono::nanoseconds Clock::toNanoseconds(double seconds) {
  // duration_cast truncates toward zero: 1.5 ns worth of seconds becomes 1 ns.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Duration(seconds));
}

Clock::TimePoint SystemClock::now() const {
  return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now());
}

Clock::WallTime SystemClock::wallNow() const { return std::chrono::system_clock::now(); }

VirtualClock::VirtualClock(WallTime start) : wallStart_(start) {}

Clock::TimePoint VirtualClock::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

Clock::WallTime VirtualClock::wallNow() const {
  std::lock_guard lock(mutex_);
  // now_ starts at zero, so after advanceBy(2.5) the wall time is the start plus 2.5 s.
  return wallStart_ + std::chrono::duration_cast<WallTime::duration>(now_.time_since_epoch());
}

void VirtualClock::advanceBy(double seconds) {
  // Zero and negative steps are ignored, so the clock never moves back.
  if (seconds <= 0) return;
  std::lock_guard lock(mutex_);
  now_ += toNanoseconds(seconds);
}

void VirtualClock::advanceTo(TimePoint time) {
  std::lock_guard lock(mutex_);
  if (time > now_) now_ = time;
}

/*
 * Keeps each timer registered with the main loop for its next point on the grid. Creating a timer
 * schedules its first fire. fire() reschedules a repeating timer before running the callback.
 * invalidate() drops the callback and cancels the pending loop entry.
 */
#include "platform/dispatch/NSTimer.h"

#include <algorithm>
#include <utility>

#include "platform/dispatch/MainThread.h"

namespace {

constexpr std::chrono::nanoseconds kShortestInterval = std::chrono::microseconds(100);

}  // namespace

std::shared_ptr<NSTimer> NSTimer::scheduledTimerWithTimeInterval(double interval, bool repeats, Callback callback) {
  MainThread::assertCurrent();
  // A NaN interval fails the > 0 test, so it also gets the shortest period.
  const auto period = interval > 0 ? std::max(Clock::toNanoseconds(interval), kShortestInterval) : kShortestInterval;
  std::shared_ptr<NSTimer> timer(new NSTimer(period, repeats, std::move(callback)));
  if (timer->isValid()) timer->scheduleNextFire();
  return timer;
}

NSTimer::NSTimer(std::chrono::nanoseconds interval, bool repeats, Callback callback)
    : start_(Clock::current()->now()),
      interval_(interval),
      repeats_(repeats),
      callback_(callback ? std::make_shared<const Callback>(std::move(callback)) : nullptr) {}

void NSTimer::invalidate() {
  if (!isValid()) return;
  callback_.reset();
  const auto pending = std::exchange(nextFire_, std::nullopt);
  // The loop's entry may hold the last reference to this timer: nothing of it is touched after.
  if (pending) RunLoop::main().cancel(*pending);
}

void NSTimer::scheduleNextFire() {
  const auto elapsed = Clock::current()->now() - start_;
  // Example: with a 10 ms interval and 35 ms elapsed, fired is 3 and the next fire is at start +
  // 40 ms, so the missed points are skipped.
  const auto fired = elapsed < interval_ ? 0 : elapsed / interval_;
  nextFire_ = RunLoop::main().scheduleAt(start_ + (fired + 1) * interval_, RunLoop::Work{.timer = shared_from_this()});
}

void NSTimer::fire() {
  if (!isValid()) return;
  nextFire_.reset();
  const auto callback = callback_;
  if (repeats_) {
    scheduleNextFire();
  } else {
    callback_.reset();
  }
  (*callback)(*this);
}

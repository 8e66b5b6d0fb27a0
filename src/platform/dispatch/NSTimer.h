#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/WeakCallback.h"

// A timer on the main loop. It fires first at start + interval, a repeating one then on the grid
// start + k * interval, so late fires do not add up to drift. A fire that comes late by a whole
// interval or more (the main thread was busy) happens once and the timer goes back on the grid.
//
// A scheduled timer is held by the loop and holds its callback, with whatever the callback
// captured, until it is invalidated. A timer with a receiver holds it weakly and invalidates itself
// on the first fire that finds it gone. A one-shot timer invalidates itself when it fires. Main
// thread only.
class NSTimer : public std::enable_shared_from_this<NSTimer> {
 public:
  using Callback = std::function<void(NSTimer& timer)>;

  // An interval of 0 or less is taken as 0.1 ms.
  static std::shared_ptr<NSTimer> scheduledTimerWithTimeInterval(double interval, bool repeats, Callback callback);
  // The member (without arguments, or with the timer) runs while the receiver lives.
  template <class T, MemberFunction Member>
  static std::shared_ptr<NSTimer> scheduledTimerWithTimeInterval(double interval, const std::shared_ptr<T>& receiver,
                                                                 Member member, bool repeats) {
    return scheduledTimerWithTimeInterval(interval, repeats, [fire = weakBind(receiver, member)](NSTimer& timer) {
      if (!fire(timer)) timer.invalidate();
    });
  }

  // Stops the timer and releases its callback. Idempotent; allowed inside the timer's own callback,
  // after which no further fire follows.
  void invalidate();
  bool isValid() const { return callback_ != nullptr; }

 private:
  friend class RunLoop;

  NSTimer(std::chrono::nanoseconds interval, bool repeats, Callback callback);

  void scheduleNextFire();
  void fire();

  Clock::TimePoint start_;
  std::chrono::nanoseconds interval_;
  bool repeats_;
  std::shared_ptr<const Callback> callback_;  // shared so a fire keeps it alive through an invalidate
  std::optional<RunLoop::Key> nextFire_;
};

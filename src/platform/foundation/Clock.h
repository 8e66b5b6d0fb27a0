#pragma once

#include <chrono>
#include <memory>
#include <mutex>

// The time source of the app: a monotonic time for scheduling work and the wall-clock time for
// dates. The app runs on the system clock; tests install a VirtualClock that only moves when told.
class Clock {
 public:
  using Duration = std::chrono::duration<double>;  // seconds
  using TimePoint = std::chrono::time_point<std::chrono::steady_clock, std::chrono::nanoseconds>;
  using WallTime = std::chrono::system_clock::time_point;

  virtual ~Clock() = default;
  virtual TimePoint now() const = 0;
  virtual WallTime wallNow() const = 0;
  virtual bool isVirtual() const { return false; }

  // The process-wide clock. Replacing it is for tests and start-up only.
  static std::shared_ptr<Clock> current();
  static void setCurrent(std::shared_ptr<Clock> clock);

  static std::chrono::nanoseconds toNanoseconds(double seconds);
};

class SystemClock final : public Clock {
 public:
  TimePoint now() const override;
  WallTime wallNow() const override;
};

// A clock that stands still until moved. Its wall time moves by the same steps as its monotonic time.
class VirtualClock final : public Clock {
 public:
  // Starts at the given wall time; by default 2016-05-01 08:30:00 UTC, a fixed, readable instant.
  explicit VirtualClock(WallTime start = std::chrono::sys_days{std::chrono::year{2016} / 5 / 1} + std::chrono::hours{8} +
                                         std::chrono::minutes{30});

  TimePoint now() const override;
  WallTime wallNow() const override;
  bool isVirtual() const override { return true; }

  void advanceBy(double seconds);
  // Moves forward to the given time; a time in the past leaves the clock where it is.
  void advanceTo(TimePoint time);

 private:
  mutable std::mutex mutex_;
  TimePoint now_{};
  WallTime wallStart_;
};

#pragma once

#include <chrono>
#include <compare>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/ObjectId.h"
#include "platform/foundation/Value.h"

class NSTimer;

// The one main loop of the process: an ordered list of work keyed by (due time, scheduling order),
// with its time read from Clock::current(). Work due at the same instant runs in the order it was
// scheduled, whatever the mechanism (posted, delayed, perform request, timer, animation).
// Scheduled work never runs inline: even with delay 0 it runs on a later pass.
//
// Callbacks must not keep their receivers alive unless the mechanism says so: capture a weak
// pointer and do nothing when the receiver is gone. Only perform requests and running timers hold
// what they captured by design (as their originals retained their targets), until they run, are
// cancelled or are invalidated. A cancel means no callback follows, even when it is called from
// inside another callback of the same pass.
//
// Cancelling, timers and the test API belong to the main thread (debug builds abort when a pass,
// a timer or a perform request starts on another one); post(), after() and
// performOnMainThreadAndWait() may be called from any thread. Nothing here ever runs a nested
// pass, so synchronous work on the main thread delays everything that falls due meanwhile.
class RunLoop {
 public:
  using Task = std::function<void()>;
  enum class AnimationMode { Timed, Instant };

  static RunLoop& main();

  // For tests: drops all pending work (its timers become invalid, a worker waiting in
  // performOnMainThreadAndWait is released), forgets a stop request and restores timed animations.
  // Install the test's clock before calling it.
  void reset();

  // The thread that runs the loop: the process's first thread (MainThread::isCurrent()).
  bool isMainThread() const;

  void post(Task task);
  // Not cancellable: the task runs even after the screen that scheduled it has closed.
  void after(double seconds, Task task);

  // A delayed call aimed at a target, which it keeps alive (with the argument) until it runs or is
  // cancelled. The selector and argument only serve to cancel a chosen request.
  template <class T>
  void performSelector(const std::shared_ptr<T>& target, std::string selector, Value argument, double delay,
                       std::type_identity_t<std::function<void(T& target, const Value& argument)>> method) {
    if (!target || !method) return;
    schedulePerform(ObjectId(target.get()), std::move(selector), argument, delay,
                    [target, method = std::move(method), argument] { method(*target, argument); });
  }
  // Every pending request aimed at the target; timers and other work are left alone.
  void cancelPreviousPerformRequestsWithTarget(ObjectId target);
  // Only the requests with this target and selector whose argument is equal by value.
  void cancelPreviousPerformRequestsWithTarget(ObjectId target, const std::string& selector, const Value& argument);

  // An animation's timing: its completion runs with finished = true once the duration has passed
  // on the clock, or on the next pass in instant mode (for unit tests of screens).
  void animate(double duration, std::function<void(bool finished)> completion);
  void setAnimationMode(AnimationMode mode);
  AnimationMode animationMode() const;

  // From a worker: queues the task and blocks until the main loop has run it (the loop must be
  // pumping). On the main thread: runs it at once. An exception of the task is rethrown to the
  // caller. False when the loop was reset before the task could run.
  bool performOnMainThreadAndWait(const Task& task);

  // The app: runs passes until stop(), waiting for the next due time or for new work in between.
  void run();
  // Any thread: run() returns after its current pass (after its first one when stop() came first).
  void stop();

  // Test API.
  // One pass: runs what is due now and was scheduled before the pass began. Returns how many ran.
  size_t runOnce();
  // Virtual clock only: runs everything due within the next `seconds` in due order, setting the
  // clock to each item's due time before it runs, then leaves the clock at the end of the span.
  void advance(double seconds);
  // Runs passes until nothing is due now, at most maxPasses of them; false when work was still due.
  bool runUntilIdle(size_t maxPasses = 1000);
  // For tests with real threads: pumps the loop, waiting for posted work in between, until the
  // predicate holds (true) or the real-time timeout has passed (false). The predicate is also
  // re-checked every few milliseconds, so it may watch state that another thread changes without
  // posting.
  bool runUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout);
  size_t pendingCount() const;
  size_t pendingPerformCount(ObjectId target) const;
  std::vector<std::shared_ptr<NSTimer>> pendingTimers() const;

 private:
  friend class NSTimer;

  struct Key {
    Clock::TimePoint due;
    uint64_t sequence = 0;
    auto operator<=>(const Key&) const = default;
  };
  struct Work {
    Task task{};
    std::shared_ptr<NSTimer> timer{};  // set for a timer's next fire instead of a task
    ObjectId target{};                 // set for perform requests
    std::string selector{};
    Value argument{};
  };
  using WorkList = std::map<Key, Work>;

  RunLoop();

  void schedulePerform(ObjectId target, std::string selector, Value argument, double delay, Task task);
  Key schedule(double delay, Work work);
  Key scheduleAt(Clock::TimePoint due, Work work);
  void cancel(const Key& key);
  void cancelWhere(const std::function<bool(const Work&)>& matches);
  // Takes the first item due by `limit` that was scheduled before `sequenceLimit`.
  std::optional<WorkList::node_type> takeDue(Clock::TimePoint limit, uint64_t sequenceLimit);
  bool hasDueLocked(Clock::TimePoint now) const;
  void waitForWork(std::unique_lock<std::mutex>& lock, std::optional<std::chrono::steady_clock::time_point> until);
  static void execute(Work& work);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  WorkList work_;
  uint64_t nextSequence_ = 0;
  uint64_t generation_ = 0;  // moves on every schedule and stop, to wake a waiting loop
  bool stopRequested_ = false;
  AnimationMode animationMode_ = AnimationMode::Timed;
};

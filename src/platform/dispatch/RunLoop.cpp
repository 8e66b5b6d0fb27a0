/*
 * Keeps the main loop's pending work in one map keyed by due time and sequence number, guarded by
 * a mutex that any thread may take to post or cancel. Only the main thread takes work out and runs
 * it. Each take extracts one node under the lock and runs it after the lock is released, so
 * running work may post or cancel. Each insertion or stop bumps generation_ and notifies wake_,
 * which is how a waiting run() or runUntil() notices the change. Timers share the map with plain
 * tasks and run through NSTimer::fire.
 */
#include "platform/dispatch/RunLoop.h"

#include <algorithm>
#include <future>
#include <limits>
#include <stdexcept>

#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/NSTimer.h"

namespace {

// Long enough for any delay the app asks for, short enough to stay within the clock's range.
constexpr double kLongestDelay = 100.0 * 365 * 24 * 3600;

// How often runUntil() looks at its predicate when nothing is posted.
constexpr std::chrono::milliseconds kPredicateSlice{5};

// The answer to a worker waiting in performOnMainThreadAndWait. It lives in the queued work, so
// when the loop drops that work unrun the worker is told so instead of waiting for ever.
struct Reply {
  std::promise<bool> ran;
  bool answered = false;
  // When the queued work is dropped without running, the last Reply is destroyed here and answers
  // false, so the waiting worker's get() returns.
  ~Reply() {
    if (!answered) ran.set_value(false);
  }
};

double clampDelay(double seconds) {
  // Example: -1 and NaN both give 0, and anything longer than kLongestDelay is cut down to it.
  if (!(seconds > 0)) return 0;  // negative and NaN alike
  return std::min(seconds, kLongestDelay);
}

}  // namespace

RunLoop& RunLoop::main() {
  // Never destroyed: the network thread may still post to it while the process exits.
  static auto* loop = new RunLoop;
  return *loop;
}

RunLoop::RunLoop() = default;

void RunLoop::reset() {
  WorkList dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(work_);
    stopRequested_ = false;
    animationMode_ = AnimationMode::Timed;
    ++generation_;
  }
  // Timers are invalidated after the lock is released, because invalidate calls cancel, which
  // locks the same mutex. cancel finds nothing, since the entry was already swapped out.
  for (auto& [key, work] : dropped) {
    if (work.timer) work.timer->invalidate();
  }
}

bool RunLoop::isMainThread() const { return MainThread::isCurrent(); }

void RunLoop::post(Task task) { after(0, std::move(task)); }

void RunLoop::after(double seconds, Task task) {
  if (!task) return;
  schedule(seconds, Work{.task = std::move(task)});
}

void RunLoop::schedulePerform(ObjectId target, std::string selector, Value argument, double delay, Task task) {
  MainThread::assertCurrent();
  schedule(delay, Work{.task = std::move(task),
                       .target = target,
                       .selector = std::move(selector),
                       .argument = std::move(argument)});
}

void RunLoop::cancelPreviousPerformRequestsWithTarget(ObjectId target) {
  if (!target) return;
  cancelWhere([target](const Work& work) { return work.target == target; });
}

void RunLoop::cancelPreviousPerformRequestsWithTarget(ObjectId target, const std::string& selector,
                                                      const Value& argument) {
  if (!target) return;
  cancelWhere([&](const Work& work) {
    return work.target == target && work.selector == selector && work.argument == argument;
  });
}

void RunLoop::animate(double duration, std::function<void(bool finished)> completion) {
  if (!completion) return;
  // In Instant mode the completion still goes through the loop and runs on a later pass, not
  // inside this call.
  const double delay = animationMode() == AnimationMode::Instant ? 0 : duration;
  after(delay, [completion = std::move(completion)] { completion(true); });
}

void RunLoop::setAnimationMode(AnimationMode mode) {
  std::lock_guard lock(mutex_);
  animationMode_ = mode;
}

RunLoop::AnimationMode RunLoop::animationMode() const {
  std::lock_guard lock(mutex_);
  return animationMode_;
}

bool RunLoop::performOnMainThreadAndWait(const Task& task) {
  if (!task) return true;
  if (isMainThread()) {
    task();
    return true;
  }
  auto reply = std::make_shared<Reply>();
  auto ran = reply->ran.get_future();
  post([task, reply] {
    // Set first, so the destructor leaves the promise alone whether the task returns or throws.
    reply->answered = true;
    try {
      task();
      reply->ran.set_value(true);
    } catch (...) {
      reply->ran.set_exception(std::current_exception());
    }
  });
  // Once the caller's reference is gone, the posted work is the only owner of reply. Dropping that
  // work unrun then triggers the Reply destructor.
  reply.reset();
  // get() rethrows any exception the task threw on the main thread.
  return ran.get();
}

void RunLoop::run() {
  MainThread::assertCurrent();
  for (;;) {
    runOnce();
    std::unique_lock lock(mutex_);
    // A stop requested during the pass is seen after that pass ends, and it is cleared so the next
    // run() starts fresh.
    if (stopRequested_) {
      stopRequested_ = false;
      return;
    }
    waitForWork(lock, std::nullopt);
  }
}

void RunLoop::stop() {
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
    ++generation_;
  }
  wake_.notify_all();
}

size_t RunLoop::runOnce() {
  MainThread::assertCurrent();
  const auto now = Clock::current()->now();
  uint64_t sequenceLimit = 0;
  {
    std::lock_guard lock(mutex_);
    // Work posted during this pass gets a sequence at or above this limit and waits for the next
    // pass. This keeps a task that reposts itself from holding runOnce forever.
    sequenceLimit = nextSequence_;
  }
  size_t count = 0;
  while (auto node = takeDue(now, sequenceLimit)) {
    execute(node->mapped());
    ++count;
  }
  return count;
}

void RunLoop::advance(double seconds) {
  auto clock = std::dynamic_pointer_cast<VirtualClock>(Clock::current());
  if (!clock) throw std::logic_error("RunLoop::advance needs the virtual clock");
  MainThread::assertCurrent();
  // Example: at virtual 10 s, advance(5) runs each item due by 15 s, moving the clock to each
  // item's due time before running it, and leaves the clock at 15 s. There is no sequence limit,
  // so work posted meanwhile that falls due by 15 s runs too.
  const auto end = clock->now() + Clock::toNanoseconds(clampDelay(seconds));
  while (auto node = takeDue(end, std::numeric_limits<uint64_t>::max())) {
    clock->advanceTo(node->key().due);
    execute(node->mapped());
  }
  clock->advanceTo(end);
}

bool RunLoop::runUntilIdle(size_t maxPasses) {
  auto dueNow = [this] {
    const auto now = Clock::current()->now();
    std::lock_guard lock(mutex_);
    return hasDueLocked(now);
  };
  // Returns false when maxPasses runs out with work still due, for example a task that posts
  // itself again on every pass.
  for (size_t pass = 0; pass < maxPasses && dueNow(); ++pass) runOnce();
  return !dueNow();
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (predicate()) return true;
    runOnce();
    if (predicate()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    std::unique_lock lock(mutex_);
    // The wait is capped at kPredicateSlice because the predicate may turn true without anything
    // being posted.
    waitForWork(lock, std::min(deadline, now + kPredicateSlice));
  }
}

size_t RunLoop::pendingCount() const {
  std::lock_guard lock(mutex_);
  return work_.size();
}

size_t RunLoop::pendingPerformCount(ObjectId target) const {
  if (!target) return 0;
  std::lock_guard lock(mutex_);
  return std::count_if(work_.begin(), work_.end(), [target](const auto& item) { return item.second.target == target; });
}

std::vector<std::shared_ptr<NSTimer>> RunLoop::pendingTimers() const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<NSTimer>> timers;
  for (const auto& [key, work] : work_) {
    if (work.timer) timers.push_back(work.timer);
  }
  return timers;
}

RunLoop::Key RunLoop::schedule(double delay, Work work) {
  return scheduleAt(Clock::current()->now() + Clock::toNanoseconds(clampDelay(delay)), std::move(work));
}

RunLoop::Key RunLoop::scheduleAt(Clock::TimePoint due, Work work) {
  Key key;
  {
    std::lock_guard lock(mutex_);
    key = Key{due, nextSequence_++};
    work_.emplace(key, std::move(work));
    ++generation_;
  }
  wake_.notify_all();
  return key;
}

void RunLoop::cancel(const Key& key) {
  WorkList::node_type removed;  // destroyed after the lock is released: it may own anything
  std::lock_guard lock(mutex_);
  removed = work_.extract(key);
}

void RunLoop::cancelWhere(const std::function<bool(const Work&)>& matches) {
  std::vector<WorkList::node_type> removed;  // destroyed after the lock is released
  std::lock_guard lock(mutex_);
  for (auto item = work_.begin(); item != work_.end();) {
    auto next = std::next(item);
    if (matches(item->second)) removed.push_back(work_.extract(item));
    item = next;
  }
}

std::optional<RunLoop::WorkList::node_type> RunLoop::takeDue(Clock::TimePoint limit, uint64_t sequenceLimit) {
  std::lock_guard lock(mutex_);
  // The scan ends at the first item due after the limit. Among due items it skips those whose
  // sequence is at or past sequenceLimit.
  for (auto item = work_.begin(); item != work_.end() && item->first.due <= limit; ++item) {
    if (item->first.sequence < sequenceLimit) return work_.extract(item);
  }
  return std::nullopt;
}

// Only the first entry is checked, on the assumption that it holds the earliest due time.
bool RunLoop::hasDueLocked(Clock::TimePoint now) const { return !work_.empty() && work_.begin()->first.due <= now; }

void RunLoop::waitForWork(std::unique_lock<std::mutex>& lock,
                          std::optional<std::chrono::steady_clock::time_point> until) {
  const auto clock = Clock::current();
  if (hasDueLocked(clock->now())) return;
  // On the system clock the next item's due time is a real instant worth waking for; a virtual
  // clock only moves when a test moves it.
  if (!clock->isVirtual() && !work_.empty()) {
    // Example: with no until and the next item due in 2 s on the system clock, the wait ends after
    // 2 s even if nothing is posted.
    const auto due = std::chrono::time_point_cast<std::chrono::steady_clock::duration>(work_.begin()->first.due);
    until = until ? std::min(*until, due) : due;
  }
  // Only a new generation ends the wait. Spurious wakeups and changes made before this snapshot
  // are ignored.
  const auto seen = generation_;
  auto woken = [this, seen] { return generation_ != seen; };
  if (until) {
    wake_.wait_until(lock, *until, woken);
  } else {
    wake_.wait(lock, woken);
  }
}

void RunLoop::execute(Work& work) {
  if (work.timer) {
    work.timer->fire();
  } else {
    work.task();
  }
}

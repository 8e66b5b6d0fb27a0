/*
 * Tests the main-thread guard: the process's first thread counts as the main thread and a worker
 * thread does not, and running loop passes, advancing virtual time, scheduling perform requests or
 * scheduling timers from a worker aborts.
 */
#include "platform/dispatch/MainThread.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/dispatch/NSTimer.h"
#include "platform/dispatch/RunLoop.h"
#include "support/OffMainThread.h"
#include "support/VirtualTime.h"

namespace {

TEST(MainThreadTest, TheProcesssFirstThreadIsTheMainThreadAndAWorkerIsNot) {
  EXPECT_TRUE(MainThread::isCurrent());
  // Starts as true, so the expectation below fails if the worker's lambda never ran and wrote
  // false.
  bool onWorker = true;
  runOnWorkerThread([&] { onWorker = MainThread::isCurrent(); });
  EXPECT_FALSE(onWorker);
}

TEST(MainThreadTest, TheLoopsPassesTimersAndPerformRequestsAbortOffTheMainThread) {
  VirtualTime time;
  auto target = std::make_shared<int>(0);
  expectEachAbortsOffTheMainThread({
      {"RunLoop::run", [&] { time.loop().run(); }},
      {"RunLoop::runOnce", [&] { time.loop().runOnce(); }},
      {"RunLoop::advance", [&] { time.loop().advance(1.0); }},
      {"RunLoop::schedulePerform",
       [&] { time.loop().performSelector(target, "reload", nullptr, 1.0, [](int&, const Value&) {}); }},
      {"NSTimer::scheduledTimerWithTimeInterval",
       [] { NSTimer::scheduledTimerWithTimeInterval(1.0, false, [](NSTimer&) {}); }},
  });
}

}  // namespace

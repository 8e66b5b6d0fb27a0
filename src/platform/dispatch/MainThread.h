#pragma once

#include <source_location>

#include "platform/foundation/ThreadSafety.h"

// The main thread is the process's first thread (its thread id is the process id): the app's
// main() runs the main loop on it, and gtest runs every test on it. Knowing it by the process, not
// by whoever pumped the loop last, means a worker that wrongly pumps or builds views cannot make
// itself the main thread.
//
// assertCurrent() guards the entry points that must never be reached from another thread (the
// loop's passes, timers and perform requests, the view tree, alerts and the progress overlay,
// backend requests). In debug builds it aborts with the caller's name; with NDEBUG (release
// builds) it costs nothing.
//
// For the compiler the main thread is the capability `mainThread`: state only the main thread
// touches is GUARDED_BY(mainThread), and a main-thread entry point is REQUIRES(mainThread), so a
// caller must be one too or assert it. assertCurrent() is that assertion, for the places where the
// compiler cannot know the thread: callbacks of the main loop, handlers, tests.
class CAPABILITY("main thread") MainThreadCapability {};
inline MainThreadCapability mainThread;

class MainThread {
 public:
  static bool isCurrent();

  static void assertCurrent([[maybe_unused]] std::source_location caller = std::source_location::current())
      ASSERT_CAPABILITY(mainThread) {
#ifndef NDEBUG
    if (!isCurrent()) abortOffMainThread(caller);
#endif
  }

 private:
  [[noreturn]] static void abortOffMainThread(const std::source_location& caller);
};

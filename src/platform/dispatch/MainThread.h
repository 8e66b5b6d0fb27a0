#pragma once

#include <source_location>

// The main thread is the process's first thread (its thread id is the process id): the app's
// main() runs the main loop on it, and gtest runs every test on it. Knowing it by the process, not
// by whoever pumped the loop last, means a worker that wrongly pumps or builds views cannot make
// itself the main thread.
//
// assertCurrent() guards the entry points that must never be reached from another thread (the
// loop's passes, timers and perform requests, the view tree, alerts and the progress overlay,
// backend requests). In debug builds it aborts with the caller's name; with NDEBUG (release
// builds) it costs nothing.
class MainThread {
 public:
  static bool isCurrent();

  static void assertCurrent([[maybe_unused]] std::source_location caller = std::source_location::current()) {
#ifndef NDEBUG
    if (!isCurrent()) abortOffMainThread(caller);
#endif
  }

 private:
  [[noreturn]] static void abortOffMainThread(const std::source_location& caller);
};

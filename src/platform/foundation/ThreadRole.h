#pragma once

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/foundation/ThreadSafety.h"

// A worker's own thread as a capability: the state only that thread touches is GUARDED_BY the
// role, the functions that touch it are REQUIRES the role, and the code the thread starts in (its
// loop, a queued block, a library's callback) asserts the role first. The first thread to assert a
// role keeps it for the role's life; in debug builds another thread asserting it aborts, as a
// second writer of that state would be a race.
class CAPABILITY("thread role") ThreadRole {
 public:
  void assertCurrent() ASSERT_CAPABILITY(this) {
#ifndef NDEBUG
    const auto current = std::this_thread::get_id();
    std::thread::id owner;
    if (owner_.compare_exchange_strong(owner, current) || owner == current) return;
    // Straight to stderr: the process is about to end.
    std::fputs("thread-role state touched from a second thread\n", stderr);
    std::abort();
#endif
  }

 private:
  std::atomic<std::thread::id> owner_{};
};

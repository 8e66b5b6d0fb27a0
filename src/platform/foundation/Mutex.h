#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/foundation/ThreadSafety.h"

// std::mutex as a capability the compiler knows (libstdc++'s is not annotated), so GUARDED_BY
// and REQUIRES can name it. Waiting on a condition variable goes through the mutex, which the
// waiter holds before and after: write the wait as a loop over the guarded state, so the test is
// checked like any other read of it.
class CAPABILITY("mutex") Mutex {
 public:
  void lock() ACQUIRE() { mutex_.lock(); }
  void unlock() RELEASE() { mutex_.unlock(); }

  // Releases the mutex while waiting for a notification (or a spurious wake-up), then holds it again.
  void wait(std::condition_variable& condition) REQUIRES(this) {
    std::unique_lock lock(mutex_, std::adopt_lock);
    condition.wait(lock);
    lock.release();
  }

 private:
  std::mutex mutex_;
};

// Holds a Mutex for its scope.
class SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~MutexLock() RELEASE() { mutex_.unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& mutex_;
};

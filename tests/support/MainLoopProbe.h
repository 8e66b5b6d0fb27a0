#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// Measures how long the main loop leaves posted work waiting: a thread of its own posts a stamped
// task every few milliseconds, and each task notes how late it ran. Works on the virtual clock too,
// as posted work runs at once in a pass or an advance(). The probe stops when destroyed; tasks still
// queued then note nothing.
class MainLoopProbe {
 public:
  MainLoopProbe();
  ~MainLoopProbe();
  MainLoopProbe(const MainLoopProbe&) = delete;
  MainLoopProbe& operator=(const MainLoopProbe&) = delete;

  // The longest wait of a task that has run so far. Main thread.
  std::chrono::milliseconds longestWait() const;

 private:
  // Written and read on the main thread only.
  struct Record {
    std::chrono::steady_clock::duration longest{};
  };

  std::shared_ptr<Record> record_ = std::make_shared<Record>();
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

#pragma once

#include <atomic>

// One piece of work for an OperationQueue. Subclasses put the work in main(), which runs on the
// queue's worker thread and should look at isCancelled() where it can stop early. An operation
// runs at most once.
class Operation {
 public:
  virtual ~Operation() = default;

  // Any thread. A queued operation that is cancelled never runs main().
  void cancel() { cancelled_ = true; }
  bool isCancelled() const { return cancelled_; }
  bool isExecuting() const { return executing_; }
  bool isFinished() const { return finished_; }

 protected:
  virtual void main() = 0;

 private:
  friend class OperationQueue;

  // Runs main() unless cancelled; an exception ends it like a return (and is logged).
  void start();
  void finishUnrun() { finished_ = true; }

  std::atomic<bool> cancelled_{false};
  std::atomic<bool> executing_{false};
  std::atomic<bool> finished_{false};
  std::atomic<bool> enqueued_{false};
};

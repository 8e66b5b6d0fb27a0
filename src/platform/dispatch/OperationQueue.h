#pragma once

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/dispatch/Operation.h"

// A serial queue (one operation at a time, first in first out) with its own worker thread.
// Operations may be added from any thread. Destroying the queue cancels what it holds, waits for
// the running operation to return and stops the worker; that may even happen on the worker itself,
// when an operation drops the last reference to its queue.
class OperationQueue {
 public:
  OperationQueue();
  ~OperationQueue();
  OperationQueue(const OperationQueue&) = delete;
  OperationQueue& operator=(const OperationQueue&) = delete;

  // An operation already given to a queue is not added again.
  void addOperation(std::shared_ptr<Operation> operation);
  std::shared_ptr<Operation> addOperationWithBlock(std::function<void()> block);

  // The running operation first, then the queued ones in order.
  std::vector<std::shared_ptr<Operation>> operations() const;
  size_t operationCount() const;

  // Marks every operation cancelled and drops the queued ones (they count as finished, unrun);
  // the running one ends when its main() returns.
  void cancelAllOperations();

  // Blocks until nothing is queued or running. Never call it from an operation of this queue, or
  // from the main thread while an operation waits for the main loop.
  void waitUntilAllOperationsAreFinished();

 private:
  struct State;
  static void work(std::shared_ptr<State> state);

  // Shared with the worker, which may outlive this object by the end of its last operation.
  std::shared_ptr<State> state_;
  std::thread worker_;
};

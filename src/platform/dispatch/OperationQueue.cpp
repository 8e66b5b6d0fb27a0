/*
 * Serves operations one at a time on a single worker thread. addOperation appends to a shared
 * deque under the mutex. The worker takes the front, records it as running and starts it outside
 * the lock. Every change is signalled on one condition variable, which both the worker and
 * waitUntilAllOperationsAreFinished wait on. State is held by a shared pointer so the worker can
 * still reach it after the queue object is gone.
 */
#include "platform/dispatch/OperationQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace {

class BlockOperation final : public Operation {
 public:
  explicit BlockOperation(std::function<void()> block) : block_(std::move(block)) {}

 protected:
  void main() override {
    if (block_) block_();
  }

 private:
  std::function<void()> block_;
};

}  // namespace

struct OperationQueue::State {
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::shared_ptr<Operation>> queued;
  std::shared_ptr<Operation> running;
  bool stopping = false;
};

OperationQueue::OperationQueue() : state_(std::make_shared<State>()), worker_(work, state_) {}

OperationQueue::~OperationQueue() {
  cancelAllOperations();
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->changed.notify_all();
  // On the worker itself there is nothing to wait for: it leaves its loop once this operation returns.
  if (worker_.get_id() == std::this_thread::get_id()) {
    worker_.detach();
  } else {
    worker_.join();
  }
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) {
  // exchange tests and sets the enqueued flag in one step, so adding the same operation twice,
  // even to two queues, keeps only the first add.
  if (!operation || operation->enqueued_.exchange(true)) return;
  {
    std::lock_guard lock(state_->mutex);
    state_->queued.push_back(std::move(operation));
  }
  state_->changed.notify_all();
}

std::shared_ptr<Operation> OperationQueue::addOperationWithBlock(std::function<void()> block) {
  auto operation = std::make_shared<BlockOperation>(std::move(block));
  addOperation(operation);
  return operation;
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const {
  std::lock_guard lock(state_->mutex);
  std::vector<std::shared_ptr<Operation>> all;
  if (state_->running) all.push_back(state_->running);
  all.insert(all.end(), state_->queued.begin(), state_->queued.end());
  return all;
}

size_t OperationQueue::operationCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->queued.size() + (state_->running ? 1 : 0);
}

void OperationQueue::cancelAllOperations() {
  std::deque<std::shared_ptr<Operation>> dropped;
  {
    std::lock_guard lock(state_->mutex);
    // Swapping the deque out lets cancel and finishUnrun run without the mutex held.
    dropped.swap(state_->queued);
    if (state_->running) state_->running->cancel();
  }
  for (const auto& operation : dropped) {
    operation->cancel();
    operation->finishUnrun();
  }
  state_->changed.notify_all();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
  std::unique_lock lock(state_->mutex);
  // Woken by the worker's notify after each operation; it returns at once when nothing is queued
  // or running.
  state_->changed.wait(lock, [this] { return state_->queued.empty() && !state_->running; });
}

void OperationQueue::work(std::shared_ptr<State> state) {
  for (;;) {
    std::shared_ptr<Operation> operation;
    {
      std::unique_lock lock(state->mutex);
      state->changed.wait(lock, [&] { return state->stopping || !state->queued.empty(); });
      // Only stopping can end the wait with an empty deque. Work still queued when stopping is set
      // is run before the worker leaves.
      if (state->queued.empty()) return;
      operation = std::move(state->queued.front());
      state->queued.pop_front();
      state->running = operation;
    }
    operation->start();
    {
      std::lock_guard lock(state->mutex);
      state->running.reset();
    }
    state->changed.notify_all();
    // Dropped here, on the worker, with no lock held: the operation may own its queue.
    operation.reset();
  }
}

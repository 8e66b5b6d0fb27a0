/*
 * Tests a serial operation queue. Operations run one at a time on a single worker thread, and each
 * submitting thread's order is kept. Cancelling marks the running operation and drops the queued
 * ones. An exception ends only its own operation. Destroying the queue waits for the running
 * operation, and an operation can block on the main loop. GateOperation pins the worker at a known
 * point so a test can inspect or cancel while it runs, and RunRecord captures order, threads and
 * peak overlap from inside the worker.
 */
#include "platform/dispatch/OperationQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "support/HangGuard.h"
#include "support/LogCapture.h"
#include "support/VirtualTime.h"

namespace {

using namespace std::chrono_literals;

// An operation that tells when it has started and then holds its worker until released.
class GateOperation final : public Operation {
 public:
  // std::promise allows get_future only once, so started can be called once per operation.
  std::future<void> started() { return started_.get_future(); }
  void release() { release_.set_value(); }

 protected:
  void main() override {
    started_.set_value();
    // The wait is bounded by kHangGuard, so a test that never calls release still ends.
    gate_.wait_for(kHangGuard);
  }

 private:
  std::promise<void> started_;
  std::promise<void> release_;
  // This is built from release_, which works only because release_ is declared, and so
  // constructed, before gate_.
  std::shared_future<void> gate_ = release_.get_future().share();
};

// Records the order, thread and overlap of the operations that ran.
struct RunRecord {
  std::mutex mutex;
  std::vector<int> order;
  std::set<std::thread::id> threads;
  std::atomic<int> running{0};
  std::atomic<int> mostAtOnce{0};

  std::function<void()> step(int index) {
    return [this, index] {
      // running counts the steps in progress right now, including this one.
      const int now = ++running;
      int seen = mostAtOnce;
      // This raises mostAtOnce to now when now is higher. On failure, compare_exchange_weak
      // reloads seen, so the loop ends once seen is at least now or the store succeeds. With two
      // steps overlapping, now is 2 and the peak becomes 2.
      while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
      }
      {
        // order and threads are plain containers, so the mutex serializes their updates even if
        // steps ever overlapped.
        std::lock_guard lock(mutex);
        order.push_back(index);
        threads.insert(std::this_thread::get_id());
      }
      --running;
    };
  }
};

TEST(OperationQueueTest, RunsOperationsInOrderOneAtATimeOnOneWorkerThread) {
  RunRecord record;
  OperationQueue queue;
  for (int index = 0; index < 20; ++index) queue.addOperationWithBlock(record.step(index));

  queue.waitUntilAllOperationsAreFinished();

  std::vector<int> expected(20);
  for (int index = 0; index < 20; ++index) expected[index] = index;
  EXPECT_EQ(record.order, expected);
  EXPECT_EQ(record.mostAtOnce, 1);
  ASSERT_EQ(record.threads.size(), 1u);
  // The single worker must differ from the test thread, so the blocks never ran inline in
  // addOperationWithBlock.
  EXPECT_NE(*record.threads.begin(), std::this_thread::get_id());
  EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(OperationQueueTest, KeepsEachThreadsOrderWhenManyThreadsAdd) {
  RunRecord record;
  OperationQueue queue;
  std::vector<std::thread> adders;
  for (int thread = 0; thread < 4; ++thread) {
    adders.emplace_back([&, thread] {
      // Each entry encodes its adder as thread * 1000 and its position as index, so entry / 1000
      // and entry % 1000 recover both.
      for (int index = 0; index < 50; ++index) queue.addOperationWithBlock(record.step(thread * 1000 + index));
    });
  }
  for (auto& adder : adders) adder.join();
  queue.waitUntilAllOperationsAreFinished();

  ASSERT_EQ(record.order.size(), 200u);
  std::vector<int> last(4, -1);
  for (int entry : record.order) {
    // Positions of one adder must strictly increase, while the interleaving between adders is
    // free.
    EXPECT_GT(entry % 1000, last[entry / 1000]);
    last[entry / 1000] = entry % 1000;
  }
  EXPECT_EQ(record.mostAtOnce, 1);
}

TEST(OperationQueueTest, CancelAllMarksTheRunningOneAndDropsTheQueuedOnes) {
  OperationQueue queue;
  auto gate = std::make_shared<GateOperation>();
  auto started = gate->started();
  std::atomic<int> queuedRuns{0};
  queue.addOperation(gate);
  std::vector<std::shared_ptr<Operation>> queued;
  for (int index = 0; index < 3; ++index) queued.push_back(queue.addOperationWithBlock([&] { ++queuedRuns; }));
  // Waiting until the gate runs makes sure the three blocks are queued behind a running operation
  // when the listing and the cancel happen.
  ASSERT_EQ(started.wait_for(kHangGuard), std::future_status::ready);

  auto listed = queue.operations();
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(listed.front(), gate);
  EXPECT_TRUE(gate->isExecuting());

  queue.cancelAllOperations();
  // Only the running gate stays listed after the cancel, and it keeps running until it is
  // released.
  EXPECT_EQ(queue.operations(), std::vector<std::shared_ptr<Operation>>{gate});
  gate->release();
  queue.waitUntilAllOperationsAreFinished();

  EXPECT_EQ(queuedRuns, 0);
  EXPECT_TRUE(gate->isCancelled());
  EXPECT_TRUE(gate->isFinished());
  EXPECT_FALSE(gate->isExecuting());
  for (const auto& operation : queued) {
    EXPECT_TRUE(operation->isCancelled());
    // Dropped operations still end as cancelled and finished.
    EXPECT_TRUE(operation->isFinished());
  }
}

TEST(OperationQueueTest, AnOperationCancelledBeforeItsTurnNeverRunsAndAnAddedOneRunsOnce) {
  OperationQueue queue;
  std::atomic<int> runs{0};
  auto gate = std::make_shared<GateOperation>();
  auto started = gate->started();
  queue.addOperation(gate);
  auto skipped = queue.addOperationWithBlock([&] { runs += 100; });
  auto once = queue.addOperationWithBlock([&] { ++runs; });
  // Adding once a second time must not run it twice. runs ends at 1, while the skipped block would
  // have added 100.
  queue.addOperation(once);
  ASSERT_EQ(started.wait_for(kHangGuard), std::future_status::ready);

  skipped->cancel();
  gate->release();
  queue.waitUntilAllOperationsAreFinished();

  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(skipped->isFinished());
}

TEST(OperationQueueTest, AnExceptionEndsItsOperationOnlyAndIsLogged) {
  LogCapture log;
  OperationQueue queue;
  std::atomic<bool> nextRan{false};
  auto failing = queue.addOperationWithBlock([] { throw std::runtime_error("segment list unreadable"); });
  queue.addOperationWithBlock([&] { nextRan = true; });

  queue.waitUntilAllOperationsAreFinished();

  EXPECT_TRUE(failing->isFinished());
  EXPECT_TRUE(nextRan);
  // The exception's message has to reach the log.
  EXPECT_TRUE(log.contains("segment list unreadable"));
}

TEST(OperationQueueTest, DestroyingTheQueueWaitsForTheRunningOperationAndDropsTheRest) {
  auto gate = std::make_shared<GateOperation>();
  auto started = gate->started();
  std::atomic<int> queuedRuns{0};
  std::future<bool> finishedWhenDestroyed;
  {
    auto queue = std::make_unique<OperationQueue>();
    queue->addOperation(gate);
    queue->addOperationWithBlock([&] { ++queuedRuns; });
    ASSERT_EQ(started.wait_for(kHangGuard), std::future_status::ready);
    // The destructor blocks until the gate is released, so it runs on its own thread and leaves
    // the test thread free to watch for the cancel and release the gate.
    finishedWhenDestroyed = std::async(std::launch::async, [&gate, queue = std::move(queue)]() mutable {
      queue.reset();
      return gate->isFinished();
    });
  }
  // The destructor has begun once it has cancelled the running operation.
  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  while (!gate->isCancelled() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_TRUE(gate->isCancelled());
  // Releasing only after the cancel shows that the destructor was already waiting on the running
  // operation.
  gate->release();
  ASSERT_EQ(finishedWhenDestroyed.wait_for(kHangGuard), std::future_status::ready);

  EXPECT_TRUE(finishedWhenDestroyed.get()) << "the destructor waits for the running operation";
  // The block queued behind the gate was dropped, not run.
  EXPECT_EQ(queuedRuns, 0);
}

TEST(OperationQueueTest, AnOperationMayDropTheLastReferenceToItsQueue) {
  // Holds the queue from inside its own operation and says when it let go of it.
  struct Holder {
    std::shared_ptr<OperationQueue> queue;
    std::promise<void> released;
    // This runs when the operation's closure is destroyed. Resetting queue here drops the queue's
    // last owner from within its own operation's teardown.
    ~Holder() {
      queue.reset();
      released.set_value();
    }
  };
  auto holder = std::make_shared<Holder>();
  auto released = holder->released.get_future();
  std::promise<void> go;
  std::weak_ptr<OperationQueue> weakQueue;
  {
    auto queue = std::make_shared<OperationQueue>();
    weakQueue = queue;
    holder->queue = queue;
    // The closure owns holder, which owns the queue. The gate keeps the operation running until
    // the scope's own queue reference is gone.
    queue->addOperationWithBlock([holder = std::move(holder), gate = go.get_future().share()] { gate.wait_for(kHangGuard); });
  }
  go.set_value();  // only now is the operation's holder the queue's last owner

  ASSERT_EQ(released.wait_for(kHangGuard), std::future_status::ready);
  // The queue was really destroyed, not just released by the holder.
  EXPECT_TRUE(weakQueue.expired());
}

TEST(OperationQueueTest, AnOperationCanHandWorkToTheMainLoopAndWait) {
  VirtualTime time;
  OperationQueue queue;
  std::atomic<bool> finished{false};
  std::atomic<bool> ranOnMain{false};
  queue.addOperationWithBlock([&] {
    // The worker blocks here until the main loop runs the block, so the test thread has to pump
    // that loop.
    RunLoop::main().performOnMainThreadAndWait([&] { ranOnMain = RunLoop::main().isMainThread(); });
    finished = true;
  });

  // runUntil pumps the main loop until the worker finishes or kHangGuard passes.
  EXPECT_TRUE(time.loop().runUntil([&] { return finished.load(); }, kHangGuard));
  EXPECT_TRUE(ranOnMain);
}

}  // namespace

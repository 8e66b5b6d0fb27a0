/*
 * Checks that HttpRequestQueue runs its requests one after another in the order they were added,
 * and that cancelling it drops queued and running work without callbacks while the queue can still
 * be used. The fixture records each request's path in `finished` as it ends, and the main run loop
 * is pumped to drive them.
 */
#include <gtest/gtest.h>

#include "platform/dispatch/RunLoop.h"
#include "platform/net/HttpRequestQueue.h"
#include "support/FakeHttpServer.h"
#include "support/HangGuard.h"

namespace {

using namespace std::chrono_literals;

class HttpRequestQueueTest : public ::testing::Test {
 protected:
  // Clears the current clock and empties the main loop so that no posted work from an earlier test
  // runs in this one.
  void SetUp() override {
    Clock::setCurrent(nullptr);
    RunLoop::main().reset();
  }
  void TearDown() override { RunLoop::main().reset(); }

  std::shared_ptr<HttpRequest> request(const std::string& path) {
    auto made = HttpRequest::requestWithURL(server.url(path));
    // Each request records its path on success and "failed " plus its path on failure, so both the
    // order and the kind of ending can be compared as one vector.
    made->setFinishedHandler([this, path](HttpRequest&) { finished.push_back(path); });
    made->setFailedHandler([this, path](HttpRequest&) { finished.push_back("failed " + path); });
    return made;
  }

  FakeHttpServer server;
  std::vector<std::string> finished;
};

TEST_F(HttpRequestQueueTest, RunsOneRequestAtATimeInOrder) {
  for (const char* path : {"/a", "/b", "/c"}) {
    FakeHttpServer::Reply reply;
    reply.body = path;
    reply.delaySeconds = 0.05;
    server.setReply(path, reply);
  }
  auto queue = HttpRequestQueue::queue();
  const auto start = std::chrono::steady_clock::now();
  for (const char* path : {"/a", "/b", "/c"}) queue->addOperation(request(path));
  EXPECT_EQ(queue->operations().size(), 3u);

  // Bounded by kHangGuard, so a queue that stalls fails the test instead of hanging it.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return finished.size() == 3; }, kHangGuard));
  EXPECT_EQ(finished, (std::vector<std::string>{"/a", "/b", "/c"}));
  // Each reply waits 50 ms at the server: one after the other they take at least 150 ms.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
  EXPECT_TRUE(queue->operations().empty());
}

TEST_F(HttpRequestQueueTest, CancelAllIsSilentAndTheQueueStaysUsable) {
  FakeHttpServer::Reply slow;
  slow.body = "slow";
  slow.delaySeconds = 0.2;
  server.setReply("/slow", slow);
  server.setText("/after", "after");

  auto queue = HttpRequestQueue::queue();
  queue->addOperation(request("/slow"));
  queue->addOperation(request("/slow"));
  // Both slow requests are dropped while the first is still waiting on the server's 200 ms delay.
  queue->cancelAllOperations();
  EXPECT_TRUE(queue->operations().empty());

  queue->addOperation(request("/after"));
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !finished.empty(); }, kHangGuard));
  // Pumps past the slow replies' delay, so any late callback from the cancelled requests would
  // show up in `finished`.
  RunLoop::main().runUntil([] { return false; }, 400ms);
  EXPECT_EQ(finished, (std::vector<std::string>{"/after"}));
}

}  // namespace

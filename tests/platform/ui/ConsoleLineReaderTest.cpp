/*
 * Checks that ConsoleLineReader reads lines from a file descriptor and hands each one, and then
 * the end of input, to callbacks that run on the main run loop. It also checks that destroying the
 * reader stops it without reporting an end. VirtualTime drives the loop.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/ConsoleLineReader.h"
#include "support/HangGuard.h"
#include "support/VirtualTime.h"

namespace {

using namespace std::chrono_literals;

// A pipe standing in for a terminal: the test writes, the reader reads.
class ConsoleLineReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::pipe2(pipe_, O_CLOEXEC), 0); }
  void TearDown() override {
    // closeInput may already have closed the write end and marked it -1.
    for (const int end : pipe_) {
      if (end >= 0) ::close(end);
    }
  }

  void write(const std::string& bytes) {
    ASSERT_EQ(::write(pipe_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void closeInput() {
    ::close(pipe_[1]);
    pipe_[1] = -1;
  }
  std::unique_ptr<ConsoleLineReader> makeReader() {
    return std::make_unique<ConsoleLineReader>(
        pipe_[0],
        [this](const std::string& line) {
          EXPECT_TRUE(RunLoop::main().isMainThread());
          received.push_back(line);
        },
        [this] { received.emplace_back("<end>"); });
  }

  VirtualTime time;
  int pipe_[2] = {-1, -1};
  std::vector<std::string> received;
};

TEST_F(ConsoleLineReaderTest, HandsEachLineAndThenTheEndToTheMainLoop) {
  const auto reader = makeReader();
  // A line split across writes is joined, and CR before LF is dropped. An empty line is still
  // delivered, and a final line without a newline arrives once input ends.
  write("dump\r\ntap 频");
  write("道\n\nwait 1\nlast");
  closeInput();
  ASSERT_TRUE(time.loop().runUntil([this] { return !received.empty() && received.back() == "<end>"; }, kHangGuard));
  EXPECT_EQ(received, (std::vector<std::string>{"dump", "tap 频道", "", "wait 1", "last", "<end>"}));
}

TEST_F(ConsoleLineReaderTest, StopsWhileWaitingForInputWithoutEndingIt) {
  {
    const auto reader = makeReader();
    write("dump\n");
    ASSERT_TRUE(time.loop().runUntil([this] { return !received.empty(); }, kHangGuard));
  }
  // With the reader gone, nothing more arrives, not even the end marker.
  time.loop().runUntilIdle();
  EXPECT_EQ(received, std::vector<std::string>{"dump"});
}

}  // namespace

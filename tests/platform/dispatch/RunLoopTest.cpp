/*
 * Tests the run loop on the virtual clock. It covers the order of same-instant work across posts,
 * delayed work, timers, perform requests and animations, and the way work scheduled during a pass
 * waits for the next one. It also checks how advance moves the clock, how perform requests keep
 * and release their targets, and how cancelling matches a request by target, selector and
 * argument. Animation modes, stopping run, and handing blocks between threads with
 * performOnMainThreadAndWait are tested too. The fixture's record appends a label to log, and
 * perform writes "selector(argument)" to the player's calls.
 */
#include "platform/dispatch/RunLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/NSTimer.h"
#include "support/HangGuard.h"
#include "support/VirtualTime.h"

namespace {

using namespace std::chrono_literals;
using ::testing::DoubleEq;
using ::testing::ElementsAre;

struct Player {
  std::vector<std::string> calls;
};

class RunLoopTest : public ::testing::Test {
 protected:
  VirtualTime time;
  RunLoop& loop = time.loop();
  std::vector<std::string> log;

  RunLoop::Task record(std::string entry) {
    return [this, entry] { log.push_back(entry); };
  }

  // A perform request that writes "<selector>(<argument>)" to the target's calls.
  void perform(const std::shared_ptr<Player>& player, const std::string& selector, const Value& argument,
               double delay) {
    // selector is captured by value because the request runs after this call returns.
    loop.performSelector(player, selector, argument, delay, [selector](Player& target, const Value& value) {
      target.calls.push_back(selector + "(" + value.dump() + ")");
    });
  }
};

TEST_F(RunLoopTest, SameInstantWorkRunsInSchedulingOrderAcrossMechanisms) {
  auto target = std::make_shared<Player>();
  loop.after(1.0, record("after 1"));
  auto timer = NSTimer::scheduledTimerWithTimeInterval(1.0, false, [this](NSTimer&) { log.push_back("timer"); });
  loop.performSelector(target, "step", nullptr, 1.0, [this](Player&, const Value&) { log.push_back("perform"); });
  loop.animate(1.0, [this](bool) { log.push_back("animation"); });
  loop.after(1.0, record("after 2"));
  loop.after(0.5, record("earlier"));
  loop.post(record("posted"));

  loop.advance(1.0);

  // The post is due at once and "earlier" at 0.5. The five items due at 1.0 then run in the order
  // they were scheduled, whichever mechanism scheduled them.
  EXPECT_EQ(log, (std::vector<std::string>{"posted", "earlier", "after 1", "timer", "perform", "animation",
                                           "after 2"}));
}

TEST_F(RunLoopTest, WorkScheduledDuringAPassWaitsForTheNextPass) {
  loop.post([this] {
    log.push_back("first");
    loop.post(record("posted inside"));
    loop.after(0, record("after 0 inside"));
    loop.after(-1, record("negative delay inside"));
  });
  EXPECT_TRUE(log.empty()) << "post never runs inline";

  // runOnce returns how many items it ran. The three scheduled inside "first" are not counted in
  // this pass.
  EXPECT_EQ(loop.runOnce(), 1u);
  EXPECT_EQ(log, std::vector<std::string>{"first"});

  // A delay of 0 and a negative delay both make work due at once, but the work still waits for the
  // next pass.
  EXPECT_EQ(loop.runOnce(), 3u);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "posted inside", "after 0 inside", "negative delay inside"}));
}

TEST_F(RunLoopTest, RunOnceRunsOnlyWhatIsDue) {
  loop.after(0.2, record("later"));
  loop.post(record("now"));

  loop.runOnce();
  EXPECT_EQ(log, std::vector<std::string>{"now"});

  // Moving the clock directly, without advance, makes "later" due for the next runOnce.
  time.clock().advanceBy(0.2);
  loop.runOnce();
  EXPECT_EQ(log, (std::vector<std::string>{"now", "later"}));
}

TEST_F(RunLoopTest, AdvanceSetsTheClockToEachDueTimeAndStopsAtTheEndOfTheSpan) {
  std::vector<double> ranAt;
  auto at = [&] { ranAt.push_back(time.elapsed()); };
  loop.after(0.3, at);
  loop.after(0.1, [&] {
    at();
    // Work added during advance runs if it falls due before the span ends.
    loop.after(0.1, at);  // due at 0.2, inside the span
  });
  loop.after(0.5, at);  // due exactly at the end: included
  // Due 0.000001 after the end of the span, so it does not run.
  loop.after(0.500001, at);

  loop.advance(0.5);

  EXPECT_THAT(ranAt, ElementsAre(DoubleEq(0.1), DoubleEq(0.2), DoubleEq(0.3), DoubleEq(0.5)));
  // The clock ends exactly at the end of the span.
  EXPECT_DOUBLE_EQ(time.elapsed(), 0.5);
}

TEST_F(RunLoopTest, RunUntilIdleFollowsChainsButGivesUpOnEndlessWork) {
  loop.post([this] { loop.post([this] { loop.post(record("third")); }); });
  // The chain needs three passes, one for each nested post, and runUntilIdle follows it to the
  // end.
  EXPECT_TRUE(loop.runUntilIdle());
  EXPECT_EQ(log, std::vector<std::string>{"third"});

  std::function<void()> forever = [&] { loop.post(forever); };
  loop.post(forever);
  // forever posts itself again on every pass, so with a limit of 10 runUntilIdle returns false
  // instead of looping.
  EXPECT_FALSE(loop.runUntilIdle(10));
}

TEST_F(RunLoopTest, PerformKeepsItsTargetAliveUntilItRuns) {
  auto player = std::make_shared<Player>();
  std::weak_ptr<Player> weak = player;
  std::vector<std::string> seen;
  loop.performSelector(player, "playVideo", "episode 2", 0.5,
                       [&](Player&, const Value& argument) { seen.push_back(argument.get<std::string>()); });
  // Only the pending request still holds the player now.
  player.reset();

  loop.advance(0.4);
  EXPECT_FALSE(weak.expired());
  loop.advance(0.1);
  EXPECT_EQ(seen, std::vector<std::string>{"episode 2"});
  // The target is released once the request has run.
  EXPECT_TRUE(weak.expired());
}

// name labels the case, cancel runs before the loop advances, and playerCallsLeft lists the
// player's calls that still happen, in firing order.
struct CancelCase {
  const char* name;
  std::function<void(RunLoop&, const Player*)> cancel;
  std::vector<std::string> playerCallsLeft;
};

// Makes gtest print a case by its name.
void PrintTo(const CancelCase& value, std::ostream* out) { *out << value.name; }

class PerformCancelTest : public RunLoopTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(PerformCancelTest, CancelsOnlyTheMatchingRequests) {
  auto player = std::make_shared<Player>();
  auto other = std::make_shared<Player>();
  perform(player, "controlBarDisplay", false, 5.0);
  perform(player, "controlBarDisplay", true, 5.0);
  perform(player, "replacePlayerItem", nullptr, 0.3);
  // The player gets two controlBarDisplay requests that differ only in their argument, plus one
  // replacePlayerItem. other has a request that a cancel must never touch.
  perform(other, "controlBarDisplay", false, 5.0);
  loop.after(5.0, record("after"));
  auto timer = NSTimer::scheduledTimerWithTimeInterval(1.0, false, [this](NSTimer&) { log.push_back("timer"); });

  GetParam().cancel(loop, player.get());
  loop.advance(5.0);

  // replacePlayerItem, due at 0.3, comes first. The two requests due at 5.0 follow in the order
  // they were scheduled.
  EXPECT_EQ(player->calls, GetParam().playerCallsLeft);
  EXPECT_EQ(other->calls, std::vector<std::string>{"controlBarDisplay(false)"});
  EXPECT_EQ(log, (std::vector<std::string>{"timer", "after"})) << "timers and plain delayed work are never cancelled";
  // Every request for the player, cancelled or run, is gone by the end.
  EXPECT_EQ(loop.pendingPerformCount(player.get()), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, PerformCancelTest,
    ::testing::Values(
        CancelCase{"Nothing", [](RunLoop&, const Player*) {},
                   {"replacePlayerItem(null)", "controlBarDisplay(false)", "controlBarDisplay(true)"}},
        CancelCase{"EveryRequestOfTheTarget",
                   [](RunLoop& loop, const Player* player) { loop.cancelPreviousPerformRequestsWithTarget(player); },
                   {}},
        CancelCase{"SelectorAndEqualArgument",
                   [](RunLoop& loop, const Player* player) {
                     // Only the request with the equal bool argument false is cancelled.
                     loop.cancelPreviousPerformRequestsWithTarget(player, "controlBarDisplay", Value(false));
                   },
                   {"replacePlayerItem(null)", "controlBarDisplay(true)"}},
        CancelCase{"ArgumentOfAnotherType",
                   [](RunLoop& loop, const Player* player) {
                     // The string "false" does not match the bool false, so argument matching also
                     // compares types.
                     loop.cancelPreviousPerformRequestsWithTarget(player, "controlBarDisplay", Value("false"));
                   },
                   {"replacePlayerItem(null)", "controlBarDisplay(false)", "controlBarDisplay(true)"}},
        CancelCase{"OtherSelector",
                   [](RunLoop& loop, const Player* player) {
                     // nullptr matches replacePlayerItem's null argument.
                     loop.cancelPreviousPerformRequestsWithTarget(player, "replacePlayerItem", nullptr);
                   },
                   {"controlBarDisplay(false)", "controlBarDisplay(true)"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(RunLoopTest, PendingPerformCountAndCancelReleaseTheTarget) {
  auto player = std::make_shared<Player>();
  std::weak_ptr<Player> weak = player;
  perform(player, "playVideo", nullptr, 0.5);
  perform(player, "createAvPlayer", nullptr, 0.1);
  EXPECT_EQ(loop.pendingPerformCount(player.get()), 2u);

  const Player* identity = player.get();
  player.reset();
  // The cancel is keyed by pointer identity alone, so it works after the test's own reference has
  // gone.
  loop.cancelPreviousPerformRequestsWithTarget(identity);

  EXPECT_EQ(loop.pendingPerformCount(identity), 0u);
  // Cancelling drops the requests' references, which were the player's last ones.
  EXPECT_TRUE(weak.expired());
}

TEST_F(RunLoopTest, ACancelInsideACallbackStopsWorkOfTheSamePass) {
  auto player = std::make_shared<Player>();
  auto timer = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [this](NSTimer&) { log.push_back("timer"); });
  loop.after(1.0, [&] {
    log.push_back("close");
    loop.cancelPreviousPerformRequestsWithTarget(player.get());
    timer->invalidate();
  });
  perform(player, "playVideo", nullptr, 1.0);
  perform(player, "controlBarDisplay", false, 2.0);

  loop.advance(3.0);

  // At 1.0 the timer runs before "close" because it was scheduled first. "close" then cancels
  // playVideo, which is due in the same pass, and invalidates the timer, so the timer never fires
  // at 2.0 or 3.0.
  EXPECT_EQ(log, (std::vector<std::string>{"timer", "close"}));
  EXPECT_TRUE(player->calls.empty());
  EXPECT_TRUE(loop.pendingTimers().empty());
}

TEST_F(RunLoopTest, AnimationsCompleteAfterTheirDurationOrOnTheNextPassInInstantMode) {
  std::vector<bool> finished;
  loop.animate(0.25, [&](bool done) { finished.push_back(done); });
  loop.advance(0.24);
  EXPECT_TRUE(finished.empty());
  loop.advance(0.01);
  // The completion runs with true only once the full 0.25 has passed.
  EXPECT_EQ(finished, (std::vector<bool>{true}));

  loop.setAnimationMode(RunLoop::AnimationMode::Instant);
  loop.animate(0.25, [&](bool done) { finished.push_back(done); });
  // Even in Instant mode the completion is not run from inside animate.
  EXPECT_EQ(finished.size(), 1u) << "not inline";
  loop.runOnce();
  EXPECT_EQ(finished, (std::vector<bool>{true, true}));

  loop.reset();
  // A reset also puts the animation mode back to Timed.
  EXPECT_EQ(loop.animationMode(), RunLoop::AnimationMode::Timed);
}

TEST_F(RunLoopTest, AdvanceNeedsTheVirtualClock) {
  Clock::setCurrent(std::make_shared<SystemClock>());
  // advance works only while the virtual clock is current, and it throws std::logic_error
  // otherwise.
  EXPECT_THROW(loop.advance(1.0), std::logic_error);
}

TEST_F(RunLoopTest, RunReturnsAfterStopAndWaitsForDueWorkOnTheSystemClock) {
  Clock::setCurrent(std::make_shared<SystemClock>());
  loop.reset();
  loop.after(0.02, [&] {
    log.push_back("due");
    loop.stop();
  });
  loop.post(record("posted"));

  // run blocks on real time. The post runs first, and about 0.02 seconds later "due" runs and stop
  // makes run return.
  loop.run();

  EXPECT_EQ(log, (std::vector<std::string>{"posted", "due"}));
}

TEST_F(RunLoopTest, PerformOnMainThreadAndWaitBlocksTheWorkerUntilTheMainLoopRanIt) {
  std::atomic<bool> ranOnMain{false};
  std::atomic<bool> workerReturned{false};
  std::atomic<bool> ranBeforeReturn{false};
  std::thread worker([&] {
    EXPECT_FALSE(loop.isMainThread());
    const bool ran = loop.performOnMainThreadAndWait([&] {
      ranOnMain = loop.isMainThread();
      // ranBeforeReturn is true only if the block ran before the worker's call returned.
      ranBeforeReturn = !workerReturned;
    });
    EXPECT_TRUE(ran);
    workerReturned = true;
  });

  // The loop must be pumped on this thread, or the worker stays blocked.
  EXPECT_TRUE(loop.runUntil([&] { return workerReturned.load(); }, kHangGuard));
  worker.join();
  EXPECT_TRUE(ranOnMain);
  EXPECT_TRUE(ranBeforeReturn);
}

TEST_F(RunLoopTest, PerformOnMainThreadAndWaitRunsInlineOnTheMainThread) {
  bool ran = false;
  // On the main thread the block runs at once, with no loop pass needed.
  EXPECT_TRUE(loop.performOnMainThreadAndWait([&] { ran = true; }));
  EXPECT_TRUE(ran);
}

TEST_F(RunLoopTest, PerformOnMainThreadAndWaitHandsAnExceptionBackToTheWorker) {
  std::atomic<bool> threw{false};
  std::thread worker([&] {
    try {
      loop.performOnMainThreadAndWait([] { throw std::runtime_error("disk full"); });
    } catch (const std::runtime_error&) {
      threw = true;
    }
  });
  // The block's exception is rethrown on the waiting worker, not on the main loop.
  EXPECT_TRUE(loop.runUntil([&] { return threw.load(); }, kHangGuard));
  worker.join();
}

TEST_F(RunLoopTest, AResetReleasesAWorkerWaitingForTheMainLoop) {
  std::promise<bool> answer;
  auto answered = answer.get_future();
  // The worker blocks inside performOnMainThreadAndWait because nothing runs the loop.
  std::thread worker([&] { answer.set_value(loop.performOnMainThreadAndWait([] {})); });

  // The worker's request is queued once runOnce would find it; wait for it without running it.
  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  while (loop.pendingCount() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_EQ(loop.pendingCount(), 1u);
  loop.reset();

  ASSERT_EQ(answered.wait_for(kHangGuard), std::future_status::ready);
  // The reset drops the queued request and wakes the worker, whose call returns false.
  EXPECT_FALSE(answered.get());
  worker.join();
}

TEST_F(RunLoopTest, RunUntilGivesUpAtItsRealTimeLimit) {
  // The predicate never holds, so runUntil gives up after 20ms of real time and returns false.
  EXPECT_FALSE(loop.runUntil([] { return false; }, 20ms));
}

}  // namespace

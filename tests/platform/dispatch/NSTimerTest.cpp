/*
 * Tests scheduled timers against the virtual clock. Repeating timers fire on a fixed grid, and
 * one-shot timers invalidate themselves after firing. Invalidating a timer releases its callback
 * and whatever the callback captured. A late fire happens once and then returns to the grid. A
 * receiver-based timer holds its receiver weakly, and a loop reset invalidates every timer. The
 * fixture's recorder appends each fire's elapsed virtual time to fires, so the expectations
 * compare lists of times.
 */
#include "platform/dispatch/NSTimer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/VirtualTime.h"

namespace {

class NSTimerTest : public ::testing::Test {
 protected:
  VirtualTime time;
  RunLoop& loop = time.loop();
  std::vector<double> fires;

  std::shared_ptr<NSTimer> scheduleRecorder(double interval, bool repeats) {
    return NSTimer::scheduledTimerWithTimeInterval(interval, repeats,
                                                   [this](NSTimer&) { fires.push_back(time.elapsed()); });
  }
};

TEST_F(NSTimerTest, ARepeatingTimerFiresOnItsGridEveryPeriod) {
  auto timer = scheduleRecorder(0.04, true);

  loop.advance(10.0);

  // A 10.0 span at a 0.04 period gives 10.0 / 0.04 = 250 fires.
  ASSERT_EQ(fires.size(), 250u);
  for (size_t k = 0; k < fires.size(); ++k) {
    // Fire k is checked against the exact multiple 0.04 * (k + 1), so drift that builds up over
    // 250 fires would fail this check.
    ASSERT_DOUBLE_EQ(fires[k], 0.04 * static_cast<double>(k + 1)) << "fire " << k;
  }
  EXPECT_TRUE(timer->isValid());
}

TEST_F(NSTimerTest, AOneShotTimerFiresOnceAndInvalidatesItself) {
  auto timer = scheduleRecorder(0.5, false);

  loop.advance(2.0);

  EXPECT_EQ(fires, std::vector<double>{0.5});
  EXPECT_FALSE(timer->isValid());
  EXPECT_TRUE(loop.pendingTimers().empty());
  timer->invalidate();  // harmless again
}

TEST_F(NSTimerTest, InvalidateInsideItsOwnCallbackStopsFurtherFiresAndReleasesTheCallback) {
  auto captured = std::make_shared<int>(0);
  std::weak_ptr<int> weak = captured;
  auto timer = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [this, captured](NSTimer& self) {
    fires.push_back(time.elapsed());
    if (fires.size() == 3) {
      // Invalidating twice from inside the callback must be harmless, and no fire may follow the
      // third one.
      self.invalidate();
      self.invalidate();
    }
  });
  // After this reset, the timer's callback holds the only reference, so weak expiring shows that
  // the callback itself was destroyed.
  captured.reset();

  loop.advance(10.0);

  EXPECT_EQ(fires, (std::vector<double>{1.0, 2.0, 3.0}));
  EXPECT_TRUE(weak.expired()) << "the callback went with the invalidation";
  EXPECT_FALSE(timer->isValid());
  EXPECT_TRUE(loop.pendingTimers().empty());
}

TEST_F(NSTimerTest, ARunningTimerKeepsWhatItsCallbackCapturedUntilInvalidated) {
  auto wall = std::make_shared<int>(0);
  std::weak_ptr<int> weak = wall;
  NSTimer::scheduledTimerWithTimeInterval(2.0, true, [wall](NSTimer&) { ++*wall; });
  wall.reset();

  loop.advance(4.0);
  ASSERT_FALSE(weak.expired());
  // Fires at 2.0 and 4.0 give a count of 2, and the value stays reachable because the timer still
  // owns the callback.
  EXPECT_EQ(*weak.lock(), 2);

  auto timers = loop.pendingTimers();
  ASSERT_EQ(timers.size(), 1u);
  timers.front()->invalidate();
  // Clearing the copy drops the test's own references to the timer, so the expiry check holds no
  // matter which object released the callback.
  timers.clear();
  EXPECT_TRUE(weak.expired());
}

TEST_F(NSTimerTest, AFireLateByWholeIntervalsHappensOnceAndReturnsToTheGrid) {
  auto timer = scheduleRecorder(1.0, true);

  time.clock().advanceBy(3.5);  // the main thread was busy: nothing pumped the loop
  loop.runOnce();
  loop.advance(1.0);

  // Ticks at 1, 2 and 3 were all missed, but the timer fires only once, at 3.5. The next fire is
  // at 4.0 on the original grid, not at 4.5.
  EXPECT_EQ(fires, (std::vector<double>{3.5, 4.0}));
}

TEST_F(NSTimerTest, AnIntervalOfZeroIsTakenAsATenthOfAMillisecond) {
  auto timer = scheduleRecorder(0, true);

  loop.advance(0.001);

  // The interval of zero becomes 0.0001, and 0.001 / 0.0001 gives 10 fires.
  EXPECT_EQ(fires.size(), 10u);
}

// A carousel that a timer turns; it logs each turn with the time to its owner's list.
struct Carousel {
  Carousel(VirtualTime& clock, std::vector<double>& log) : time(clock), turns(log) {}
  void turn() { turns.push_back(time.elapsed()); }

  VirtualTime& time;
  std::vector<double>& turns;
};

TEST_F(NSTimerTest, ATimerWithAReceiverFiresWhileItLivesAndInvalidatesItselfOnTheFirstFireAfter) {
  auto carousel = std::make_shared<Carousel>(time, fires);
  std::weak_ptr<Carousel> weak = carousel;
  // The receiver form takes the receiver and a member function pointer instead of a callback.
  auto timer = NSTimer::scheduledTimerWithTimeInterval(1.0, carousel, &Carousel::turn, true);

  loop.advance(2.5);
  carousel.reset();
  EXPECT_TRUE(weak.expired()) << "the timer holds its receiver weakly";
  EXPECT_TRUE(timer->isValid());
  loop.advance(2.0);

  // Fires at 1.0 and 2.0 reach the carousel. The fire at 3.0 finds the receiver gone, records
  // nothing and invalidates the timer.
  EXPECT_EQ(fires, (std::vector<double>{1.0, 2.0}));
  EXPECT_FALSE(timer->isValid());
  EXPECT_TRUE(loop.pendingTimers().empty());
}

TEST_F(NSTimerTest, AResetOfTheLoopInvalidatesItsTimers) {
  auto timer = scheduleRecorder(1.0, true);

  // The reset comes before the first due time, so the timer never fires.
  loop.reset();
  loop.advance(2.0);

  EXPECT_FALSE(timer->isValid());
  EXPECT_TRUE(fires.empty());
}

}  // namespace

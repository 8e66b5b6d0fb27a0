/*
 * Checks that the shared meter averages recorded bytes over a sliding five-second window measured
 * on virtual time, and that zero or negative records change nothing. The meter is reset at the
 * start and end because every user shares the same instance.
 */
#include <gtest/gtest.h>

#include "platform/net/BandwidthMeter.h"
#include "platform/net/HttpRequest.h"
#include "support/VirtualTime.h"

namespace {

TEST(BandwidthMeterTest, TheAverageCoversTheLastFiveSecondsOfEveryRequest) {
  VirtualTime time;
  auto& meter = BandwidthMeter::shared();
  meter.reset();
  meter.record(20000);
  time.clock().advanceBy(2);
  meter.record(5000);
  EXPECT_EQ(HttpRequest::averageBandwidthUsedPerSecond(), 5000) << "25,000 bytes over five seconds";
  time.clock().advanceBy(3.5);
  // At 5.5 s the 20,000 bytes recorded at 0 s are more than five seconds old, which leaves 5,000
  // over five seconds.
  EXPECT_EQ(HttpRequest::averageBandwidthUsedPerSecond(), 1000) << "the first chunk has left the window";
  meter.record(0);
  meter.record(-7);
  EXPECT_EQ(meter.averageBytesPerSecond(), 1000);
  time.clock().advanceBy(5.5);
  EXPECT_EQ(meter.averageBytesPerSecond(), 0);
  meter.reset();
}

}  // namespace

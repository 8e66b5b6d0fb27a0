/*
 * Tests how AVAsset loads its duration. A handler given to loadValuesAsynchronouslyForKeys runs
 * when completeDuration delivers the value, on the thread that delivered it, or at once if the
 * value is already loaded. failDuration leaves a Failed status whose error statusOfValueForKey
 * hands back, and cancelLoading drops both pending and later handlers and leaves the key
 * Cancelled.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "platform/media/AVAsset.h"

namespace {

TEST(AVAssetTest, TheDurationCompletesOnTheThreadThatLoadedIt) {
  AVAsset asset;
  std::thread::id heardOn;
  asset.loadValuesAsynchronouslyForKeys({"duration"}, [&] { heardOn = std::this_thread::get_id(); });
  EXPECT_EQ(asset.statusOfValueForKey("duration"), AVKeyValueStatus::Loading);
  // The duration is delivered from the worker, and the handler is expected to run there rather
  // than on the test's thread.
  std::thread worker([&] { asset.completeDuration(CMTime::make(1500, 100)); });
  // Read before join, since a joined thread's get_id returns the default id.
  const auto workerId = worker.get_id();
  worker.join();
  EXPECT_EQ(heardOn, workerId);
  EXPECT_EQ(asset.statusOfValueForKey("duration"), AVKeyValueStatus::Loaded);
  // 1500 over a timescale of 100 is 15 seconds.
  EXPECT_DOUBLE_EQ(asset.duration().seconds(), 15);
}

TEST(AVAssetTest, AHandlerAskedForAfterTheLoadRunsAtOnce) {
  AVAsset asset;
  asset.completeDuration(CMTime::indefiniteTime());
  bool heard = false;
  asset.loadValuesAsynchronouslyForKeys({"duration"}, [&] { heard = true; });
  EXPECT_TRUE(heard);
  // An indefinite time reads back as NaN seconds.
  EXPECT_TRUE(std::isnan(asset.duration().seconds())) << "a live stream's duration is no number";
}

TEST(AVAssetTest, AFailedLoadSaysWhyAndACancelledOneCallsNoHandler) {
  AVAsset failed;
  failed.failDuration(NSError("test", -1, "no stream"));
  std::optional<NSError> error;
  EXPECT_EQ(failed.statusOfValueForKey("duration", &error), AVKeyValueStatus::Failed);
  EXPECT_EQ(error->localizedDescription(), "no stream");

  AVAsset cancelled;
  int heard = 0;
  cancelled.loadValuesAsynchronouslyForKeys({"duration"}, [&] { ++heard; });
  cancelled.cancelLoading();
  // After a cancel, neither a later delivery nor a later request runs a handler, and the status
  // stays Cancelled.
  cancelled.completeDuration(CMTime::make(1, 1));
  cancelled.loadValuesAsynchronouslyForKeys({"duration"}, [&] { ++heard; });
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(cancelled.statusOfValueForKey("duration"), AVKeyValueStatus::Cancelled);
  // A key never asked for is Unknown.
  EXPECT_EQ(cancelled.statusOfValueForKey("tracks"), AVKeyValueStatus::Unknown);
}

}  // namespace

#pragma once

#include <chrono>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/ImageCache.h"
#include "support/HangGuard.h"

// Runs the main loop until the shared image cache has no load in flight, then until it is idle: a
// picture is read and decoded on the cache's worker, which running the loop until idle does not
// wait for. False when a load is still in flight after the bound.
inline bool settleImageLoads(std::chrono::milliseconds bound = kHangGuard) {
  auto& loop = RunLoop::main();
  // A load is looked up on the loop's next pass; only then is it in flight.
  loop.runUntilIdle();
  const bool settled = loop.runUntil([] { return ImageCache::shared().loadsInFlight() == 0; }, bound);
  loop.runUntilIdle();
  return settled;
}

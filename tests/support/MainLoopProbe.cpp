/*
 * A background thread posts a task to the main loop every 10 ms, stamped with the time it was
 * posted. Each task, when it runs, raises the shared record's longest delay. Tasks hold only a
 * weak pointer, so those that run after the probe is gone note nothing.
 */
#include "support/MainLoopProbe.h"

#include <algorithm>

#include "platform/dispatch/RunLoop.h"

namespace {

constexpr auto kProbeInterval = std::chrono::milliseconds(10);

}  // namespace

MainLoopProbe::MainLoopProbe()
    : thread_([this] {
        while (!stopping_) {
          RunLoop::main().post([record = std::weak_ptr<Record>(record_), posted = std::chrono::steady_clock::now()] {
            const auto target = record.lock();
            if (!target) return;
            // A task posted at t and run at t+35 ms raises longest to 35 ms if it was lower.
            target->longest = std::max(target->longest, std::chrono::steady_clock::now() - posted);
          });
          std::this_thread::sleep_for(kProbeInterval);
        }
      }) {}

MainLoopProbe::~MainLoopProbe() {
  // The flag ends the posting loop within one interval, so join returns soon after.
  stopping_ = true;
  thread_.join();
}

std::chrono::milliseconds MainLoopProbe::longestWait() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(record_->longest);
}

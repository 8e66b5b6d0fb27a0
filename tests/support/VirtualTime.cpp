/*
 * Installs the virtual clock and empties the main loop. Destruction empties the loop again before
 * going back to the system clock. elapsed counts from construction.
 */
#include "support/VirtualTime.h"

VirtualTime::VirtualTime() : clock_(std::make_shared<VirtualClock>()), start_(clock_->now()) {
  Clock::setCurrent(clock_);
  RunLoop::main().reset();
}

VirtualTime::~VirtualTime() {
  RunLoop::main().reset();
  Clock::setCurrent(nullptr);
}

double VirtualTime::elapsed() const { return std::chrono::duration<double>(clock_->now() - start_).count(); }

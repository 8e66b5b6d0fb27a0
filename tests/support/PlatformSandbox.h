#pragma once

#include "support/ProcessReset.h"
#include "support/TempHome.h"
#include "support/VirtualTime.h"

// The process a test of the stand-ins runs in: every singleton as at process start (ProcessReset,
// before and after), a fresh app home and the virtual clock with an empty main loop. The network
// reads as Wi-Fi.
class PlatformSandbox {
 public:
  PlatformSandbox();
  PlatformSandbox(const PlatformSandbox&) = delete;
  PlatformSandbox& operator=(const PlatformSandbox&) = delete;

  // An empty main loop and every singleton back to process start, then the network as above. The
  // home's files and the clock stay.
  void restart();

  TempHome& home() { return home_; }
  VirtualTime& time() { return time_; }

 private:
  // Torn down in reverse: the loop is emptied before the reset (a download add may wait on it),
  // and the home goes last.
  TempHome home_;
  ProcessReset reset_;
  VirtualTime time_;
};

#pragma once

#include <string>

#include "support/FakeBackend.h"
#include "support/ProcessReset.h"
#include "support/TempHome.h"
#include "support/VirtualTime.h"

// The process a test of the app runs in: every singleton as at process start (ProcessReset, before
// and after), a fresh app home, the virtual clock with an empty main loop, and a FakeBackend that
// the main bundle names as the content, report and stream host. The network reads as Wi-Fi.
class AppSandbox {
 public:
  AppSandbox();
  AppSandbox(const AppSandbox&) = delete;
  AppSandbox& operator=(const AppSandbox&) = delete;

  // The app starts again: an empty main loop and every singleton back to process start, then the
  // backend and the network as above. The home's files, the clock and the backend's replies and
  // records stay.
  void restart();
  // Every backend host of the main bundle becomes this one ("host:port"), until the next restart.
  static void setBackendHost(const std::string& host);

  TempHome& home() { return home_; }
  VirtualTime& time() { return time_; }
  FakeBackend& server() { return server_; }

 private:
  void prepare();

  // Torn down in reverse: the loop is emptied before the reset (a download add may wait on it),
  // and the home goes last.
  TempHome home_;
  ProcessReset reset_;
  VirtualTime time_;
  FakeBackend server_;
};

#pragma once

#include <string>

#include "support/FakeBackend.h"
#include "support/PlatformSandbox.h"

// The process a test of the app runs in: a PlatformSandbox and a FakeBackend that the main bundle
// names as the content, report and stream host.
class AppSandbox : public PlatformSandbox {
 public:
  AppSandbox();

  // The app starts again (PlatformSandbox::restart), then the backend is named again. The
  // backend's replies and records stay.
  void restart();
  // Every backend host of the main bundle becomes this one ("host:port"), until the next restart.
  static void setBackendHost(const std::string& host);

  FakeBackend& server() { return server_; }

 private:
  // Goes before the sandbox's clock, reset and home.
  FakeBackend server_;
};

#pragma once

// Start-up overrides from the environment, so that the demo and tests can point the app at
// loopback: VIDEOAPP_HOME (the app home) and VIDEOAPP_CONTENT_HOST, VIDEOAPP_REPORT_HOST,
// VIDEOAPP_STREAM_HOST ("host" on the backend's port, or "host:port").
class LaunchEnvironment {
 public:
  // Applies the variables that are set and not empty to AppHome and the main bundle. A host that
  // does not parse is logged and left as the bundle has it.
  static void apply();
};

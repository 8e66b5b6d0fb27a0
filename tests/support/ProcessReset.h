#pragma once

// Puts every process-wide singleton and registry of the stand-ins and of the app back to its state
// at process start: once when made and again when destroyed, or at will through resetAll(). The
// list in resetAll() is the one place that knows them all; a new singleton joins it.
//
// Not here, because their owners in tests/support put them back: the clock and the main loop
// (VirtualTime), the app home (TempHome), the console log's sink (LogCapture) and environment
// variables (ScopedEnvironment). An add the download manager is running may wait for the main
// loop, so reset the loop first when a test leaves one behind.
class ProcessReset {
 public:
  ProcessReset() { resetAll(); }
  ~ProcessReset() { resetAll(); }
  ProcessReset(const ProcessReset&) = delete;
  ProcessReset& operator=(const ProcessReset&) = delete;

  static void resetAll();

  // A layer above the platform with process-wide state adds its reset once, from a test support
  // object of its own (support/core for the stores and the app context, support/download for the
  // download manager), so that only the tests that link the layer link it. These run after the
  // screens go and before the platform's singletons, a service's before core's: the download
  // manager writes to the database that core's reset closes.
  enum class Layer { Core, Service };
  static void addLayerReset(Layer layer, void (*reset)());
};

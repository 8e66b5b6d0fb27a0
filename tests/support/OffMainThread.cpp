#include "support/OffMainThread.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

void runOnWorkerThread(const std::function<void()>& call) {
  std::thread worker(call);
  worker.join();
}

void expectEachAbortsOffTheMainThread(const std::vector<MainThreadEntryPoint>& entryPoints) {
#ifdef NDEBUG
  GTEST_SKIP() << "the main-thread check is compiled out with NDEBUG";
#endif
  // A forked copy of a process with threads is unsafe; a re-executed test binary is not.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string message = ": main-thread-only entry point called from another thread";
  for (const auto& entryPoint : entryPoints) {
    EXPECT_DEATH(runOnWorkerThread(entryPoint.call), entryPoint.name + "\\(.*" + message) << entryPoint.name;
  }
}

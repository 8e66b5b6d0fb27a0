#pragma once

#include <functional>
#include <string>
#include <vector>

// Runs the call on a thread of its own and waits for it to return.
void runOnWorkerThread(const std::function<void()>& call);

// A main-thread-only entry point: the qualified name its abort message gives, and a call that
// reaches it.
struct MainThreadEntryPoint {
  std::string name;
  std::function<void()> call;
};

// Expects each call, run on a worker thread, to abort the process with a message naming its
// entry point. Skips the test where NDEBUG compiles the check out.
void expectEachAbortsOffTheMainThread(const std::vector<MainThreadEntryPoint>& entryPoints);

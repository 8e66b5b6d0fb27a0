#include "platform/dispatch/MainThread.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

bool MainThread::isCurrent() { return ::gettid() == ::getpid(); }

void MainThread::abortOffMainThread(const std::source_location& caller) {
  // Straight to stderr: the console log may be captured by a test, and the process is about to end.
  std::fprintf(stderr, "%s:%u: %s: main-thread-only entry point called from another thread\n", caller.file_name(),
               static_cast<unsigned>(caller.line()), caller.function_name());
  std::abort();
}

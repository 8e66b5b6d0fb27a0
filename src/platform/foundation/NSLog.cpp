/*
 * Sends each log line to the installed sink, or to standard error when there is none. One mutex
 * covers both the write and the swap, so a sink is never replaced while it is running.
 */
#include "platform/foundation/NSLog.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex& sinkMutex() {
  static std::mutex mutex;
  return mutex;
}

ConsoleLog::Sink& currentSink() {
  static ConsoleLog::Sink sink;
  return sink;
}

}  // namespace

void ConsoleLog::write(const std::string& line) {
  std::lock_guard lock(sinkMutex());
  if (currentSink()) {
    currentSink()(line);
    return;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

ConsoleLog::Sink ConsoleLog::setSink(Sink sink) {
  std::lock_guard lock(sinkMutex());
  return std::exchange(currentSink(), std::move(sink));
}

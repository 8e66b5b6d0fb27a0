#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/NSLog.h"

// Captures the console log while it lives, from any thread.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const;
  bool contains(const std::string& fragment) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  ConsoleLog::Sink previous_;
};

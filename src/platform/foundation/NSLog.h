#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/foundation/Format.h"

// The console log. Lines go to standard error unless a sink is installed (tests capture them).
class ConsoleLog {
 public:
  using Sink = std::function<void(const std::string& line)>;

  static void write(const std::string& line);
  // Installs a sink and returns the previous one; an empty sink restores standard error.
  static Sink setSink(Sink sink);
};

template <class... Args>
void NSLog(std::string_view text, const Args&... args) {
  ConsoleLog::write(format(text, args...));
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/NSLog.h"
#include "platform/foundation/Value.h"

// The entry point every fuzz target defines: one input, no state kept for the next one. libFuzzer
// calls it in the fuzz build; Replay.cpp calls it for each corpus file in the test build.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace Fuzz {

inline std::string bytesOf(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A property the code under test must keep. A broken one aborts, which the fuzzer records as a
// crash with its input, as it does a sanitizer's report.
inline void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// The input cut at its first line end: the line, and what follows it.
inline std::pair<std::string_view, std::string_view> splitFirstLine(std::string_view input) {
  const size_t end = input.find('\n');
  if (end == std::string_view::npos) return {input, {}};
  return {input.substr(0, end), input.substr(end + 1)};
}

// A value as compact JSON text, for comparing values whatever their kind of number; a text that is
// no UTF-8 (property lists can hold one) is written with replacement characters instead of throwing.
inline std::string textOf(const Value& value) { return value.dump(-1, ' ', false, Value::error_handler_t::replace); }

// Drops the console log while it lives: hostile inputs make the code log a lot, and the fuzzer
// runs it millions of times.
class QuietLog {
 public:
  QuietLog() : previous_(ConsoleLog::setSink([](const std::string&) {})) {}
  ~QuietLog() { ConsoleLog::setSink(previous_); }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;

 private:
  ConsoleLog::Sink previous_;
};

}  // namespace Fuzz

#pragma once

// Clang before 15 lacks __builtin_source_location, so libstdc++'s <source_location> declares
// nothing there. A build with such a compiler force-includes this header to give
// std::source_location the members the app uses, from the older builtins. Other compilers get the
// real one.
#if __cplusplus > 201703L
#include <source_location>
#endif

#if __cplusplus > 201703L && !defined(__cpp_lib_source_location)
#include <cstdint>

namespace std {

struct source_location {
  static constexpr source_location current(uint_least32_t line = __builtin_LINE(), const char* file = __builtin_FILE(),
                                           const char* function = __builtin_FUNCTION()) noexcept {
    source_location location;
    location.line_ = line;
    location.file_ = file;
    location.function_ = function;
    return location;
  }
  constexpr uint_least32_t line() const noexcept { return line_; }
  constexpr uint_least32_t column() const noexcept { return 0; }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr const char* function_name() const noexcept { return function_; }

 private:
  uint_least32_t line_ = 0;
  const char* file_ = "";
  const char* function_ = "";
};

}  // namespace std
#endif

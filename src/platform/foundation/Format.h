#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/foundation/Value.h"

// One argument of format(): integers keep their signedness, texts and values serve "%@" and "%s".
class FormatArgument {
 public:
  enum class Kind { Signed, Unsigned, Real, Text, Dynamic };

  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_signed_v<T>)
  FormatArgument(T number) : kind_(Kind::Signed), signed_(number), width_(sizeof(T)) {}
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_unsigned_v<T>)
  FormatArgument(T number) : kind_(Kind::Unsigned), unsigned_(number) {}
  FormatArgument(bool flag) : kind_(Kind::Signed), signed_(flag ? 1 : 0) {}
  FormatArgument(double number) : kind_(Kind::Real), real_(number) {}
  FormatArgument(float number) : kind_(Kind::Real), real_(number) {}
  FormatArgument(const char* text) : kind_(Kind::Text), text_(text ? text : "") {}
  FormatArgument(std::string_view text) : kind_(Kind::Text), text_(text) {}
  FormatArgument(const std::string& text) : kind_(Kind::Text), text_(text) {}
  FormatArgument(const Value& value) : kind_(Kind::Dynamic), value_(&value) {}

  Kind kind() const { return kind_; }
  int64_t asSigned() const;
  uint64_t asUnsigned() const;
  double asReal() const;
  std::string asText() const;

 private:
  Kind kind_;
  int64_t signed_ = 0;
  uint64_t unsigned_ = 0;
  double real_ = 0.0;
  std::string text_;
  const Value* value_ = nullptr;
  // Bytes of a signed integer argument: "%x" and "%u" of a negative int show 32 bits, as printf does.
  size_t width_ = sizeof(int64_t);
};

// printf-style formatting that also takes "%@" (a Value or a text, as Foundation writes it).
// Length modifiers (l, ll, h, z, q) are accepted and the argument's own width is used, so
// "%ld", "%lu", "%lld" and "%d" all print the given integer exactly. A missing argument prints
// nothing, which keeps a malformed format text from reading past the arguments.
std::string formatArguments(std::string_view format, const std::vector<FormatArgument>& arguments);

template <class... Args>
std::string format(std::string_view text, const Args&... args) {
  return formatArguments(text, std::vector<FormatArgument>{FormatArgument(args)...});
}

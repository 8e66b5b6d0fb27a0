/*
 * Formats printf-style text one directive at a time. formatArguments copies literal text and
 * rebuilds each directive's flags, width and precision without the length modifier. It then adds a
 * length chosen by the conversion and passes the result to snprintf through printfOne.
 * FormatArgument converts its stored argument to whatever the conversion asks for, so any argument
 * fits any conversion. Arguments are used in order, one for each directive other than "%%".
 */
#include "platform/foundation/Format.h"

#include <cstdio>

int64_t FormatArgument::asSigned() const {
  switch (kind_) {
    case Kind::Signed: return signed_;
    case Kind::Unsigned: return static_cast<int64_t>(unsigned_);
    case Kind::Real: return integerValue(Value(real_));
    case Kind::Text: return integerValue(Value(text_));
    case Kind::Dynamic: return integerValue(*value_);
  }
  return 0;
}

uint64_t FormatArgument::asUnsigned() const {
  if (kind_ == Kind::Unsigned) return unsigned_;
  // An unsigned number inside a Value is read directly, so values above INT64_MAX keep all their
  // bits instead of going through asSigned.
  if (kind_ == Kind::Dynamic && value_->is_number_unsigned()) return value_->get<uint64_t>();
  const auto bits = static_cast<uint64_t>(asSigned());
  // For example, an int of -1 (width 4) gives 0xFFFFFFFF, not 64 set bits.
  if (kind_ == Kind::Signed && width_ < sizeof(uint64_t)) return bits & ((uint64_t{1} << (8 * width_)) - 1);
  return bits;
}

double FormatArgument::asReal() const {
  switch (kind_) {
    case Kind::Signed: return static_cast<double>(signed_);
    case Kind::Unsigned: return static_cast<double>(unsigned_);
    case Kind::Real: return real_;
    case Kind::Text: return doubleValue(Value(text_));
    case Kind::Dynamic: return doubleValue(*value_);
  }
  return 0.0;
}

std::string FormatArgument::asText() const {
  switch (kind_) {
    case Kind::Signed: return std::to_string(signed_);
    case Kind::Unsigned: return std::to_string(unsigned_);
    case Kind::Real: return describe(Value(real_));
    case Kind::Text: return text_;
    case Kind::Dynamic: return describe(*value_);
  }
  return {};
}

namespace {

bool isFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
bool isLength(char c) { return c == 'l' || c == 'h' || c == 'z' || c == 'q' || c == 'j' || c == 't' || c == 'L'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

template <class T>
std::string printfOne(const std::string& spec, T argument) {
  // The first call, with no buffer, only measures. An encoding error or empty output yields an
  // empty string.
  const int size = std::snprintf(nullptr, 0, spec.c_str(), argument);
  if (size <= 0) return {};
  // One extra byte holds the terminator that snprintf writes; the resize below drops it.
  std::string out(static_cast<size_t>(size) + 1, '\0');
  std::snprintf(out.data(), out.size(), spec.c_str(), argument);
  out.resize(static_cast<size_t>(size));
  return out;
}

}  // namespace

std::string formatArguments(std::string_view format, const std::vector<FormatArgument>& arguments) {
  std::string out;
  out.reserve(format.size() + 16 * arguments.size());
  size_t next = 0;
  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    // Parse "%[flags][width][.precision][length]conversion"; '*' widths are not supported.
    size_t j = i + 1;
    // The spec keeps flags, width and precision but no length modifier, since each conversion
    // below adds its own.
    std::string spec = "%";
    while (j < format.size() && isFlag(format[j])) spec += format[j++];
    while (j < format.size() && isDigit(format[j])) spec += format[j++];
    if (j < format.size() && format[j] == '.') {
      spec += format[j++];
      while (j < format.size() && isDigit(format[j])) spec += format[j++];
    }
    while (j < format.size() && isLength(format[j])) ++j;
    // A directive cut off by the end of the text is copied as it stands: "50%" prints "50%".
    if (j >= format.size()) {
      out.append(format.substr(i));
      break;
    }
    const char conversion = format[j];
    i = j + 1;
    // "%%" uses no argument.
    if (conversion == '%') {
      out += '%';
      continue;
    }
    // Once the arguments run out, the directive prints nothing and scanning goes on after it.
    if (next >= arguments.size()) continue;
    const FormatArgument& argument = arguments[next++];
    switch (conversion) {
      // The temporary from asText lives until the end of the full expression, so the pointer stays
      // valid during printfOne.
      case '@': out += printfOne(spec + "s", argument.asText().c_str()); break;
      case 's': out += printfOne(spec + "s", argument.asText().c_str()); break;
      case 'd':
      // Widened to long long with "ll" so that any 64-bit value prints: "%5ld" becomes "%5lld".
      case 'i': out += printfOne(spec + "lld", static_cast<long long>(argument.asSigned())); break;
      case 'u':
      case 'x':
      case 'X':
      case 'o': out += printfOne(spec + "ll" + conversion, static_cast<unsigned long long>(argument.asUnsigned())); break;
      case 'c': out += printfOne(spec + "c", static_cast<int>(argument.asSigned())); break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G': out += printfOne(spec + conversion, argument.asReal()); break;
      // An unknown conversion is echoed back as rebuilt and hands its argument on to the next
      // directive. For example, "%y%d" with the single argument 7 prints "%y7".
      default: out += spec + conversion; --next; break;
    }
  }
  return out;
}

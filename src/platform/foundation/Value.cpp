/*
 * Carries out the lenient conversions of Value. Text is parsed by hand, so a number at the front
 * of a text counts and whatever follows it is ignored; out-of-range numbers are clamped rather
 * than wrapped. Dictionary lookups return references, either into the dictionary itself or to one
 * static null when nothing is found. The require functions check that result's type and throw a
 * runtime_error on a mismatch.
 */
#include "platform/foundation/Value.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace {

// One shared null, so a lookup that finds nothing can still return a reference that outlives the
// call.
const Value& nullValue() {
  static const Value null;
  return null;
}

size_t skipSpace(const std::string& text, size_t i) {
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

int64_t clampToInt64(double number) {
  if (std::isnan(number)) return 0;
  // The literal rounds to 2^63 as a double, so every value that reaches the cast is in range; the
  // cast truncates toward zero, so 2.9 gives 2.
  if (number >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (number <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(number);
}

int64_t textIntegerValue(const std::string& text) {
  size_t i = skipSpace(text, 0);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint64_t magnitude = 0;
  bool overflow = false;
  // A negative text may reach one more than a positive one, because the int64 range is one larger
  // on the negative side.
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
    // The check comes before the multiplication, so magnitude never wraps: "99999999999999999999"
    // stops early and gives the maximum.
    if (magnitude > (limit - digit) / 10) {
      overflow = true;
      break;
    }
    magnitude = magnitude * 10 + digit;
  }
  if (overflow) return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  // Negating 2^63 as an int64 would overflow, so "-9223372036854775808" maps straight to the
  // minimum.
  if (negative) return magnitude == (uint64_t{1} << 63) ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
  return static_cast<int64_t>(magnitude);
}

double textDoubleValue(const std::string& text) {
  const size_t start = skipSpace(text, 0);
  // Only decimal forms count: strtod would also take hexadecimal, "inf" and "nan".
  size_t i = start;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // After space and sign, the text must start with a digit or a point: " -.5" gives -0.5, while
  // "inf" and "abc" give 0.
  if (i >= text.size() || !(std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) return 0.0;
  if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) return 0.0;
  // strtod starts at the sign and stops at the first byte that cannot extend the number, so
  // "3.5kg" gives 3.5.
  return std::strtod(text.c_str() + start, nullptr);
}

// Data as Foundation describes it: lowercase hex in groups of four bytes, "<0a1b2c3d 4e5f>".
std::string dataDescription(const Value::binary_t& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text = "<";
  for (size_t i = 0; i < bytes.size(); ++i) {
    // A space goes before every fourth byte after the first, so five bytes print as eight digits,
    // a space and two digits.
    if (i > 0 && i % 4 == 0) text += ' ';
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 0x0F];
  }
  return text + ">";
}

std::string shortestDouble(double number) {
  if (std::isnan(number)) return "nan";
  if (std::isinf(number)) return number > 0 ? "inf" : "-inf";
  // Whole numbers below 1e15 print with no exponent or point: 1e14 prints as "100000000000000" and
  // -0.0 as "0". Other values take to_chars' shortest form that reads back to the same double.
  if (number == std::floor(number) && std::fabs(number) < 1e15) {
    return std::to_string(static_cast<int64_t>(number));
  }
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, result.ptr);
}

}  // namespace

bool boolValue(const Value& value) {
  switch (value.type()) {
    case Value::value_t::boolean: return value.get<bool>();
    case Value::value_t::number_integer: return value.get<int64_t>() != 0;
    case Value::value_t::number_unsigned: return value.get<uint64_t>() != 0;
    case Value::value_t::number_float: return value.get<double>() != 0.0;
    case Value::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      size_t i = skipSpace(text, 0);
      // Leading zeros are skipped, so "007" is judged by its 7, "000" runs off the end and is NO,
      // and "-1" is YES.
      if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
      while (i < text.size() && text[i] == '0') ++i;
      if (i >= text.size()) return false;
      const char c = text[i];
      return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    default: return false;
  }
}

int64_t integerValue(const Value& value) {
  switch (value.type()) {
    case Value::value_t::boolean: return value.get<bool>() ? 1 : 0;
    case Value::value_t::number_integer: return value.get<int64_t>();
    case Value::value_t::number_unsigned: {
      const auto number = value.get<uint64_t>();
      // Values above the int64 maximum clamp to it instead of wrapping to a negative number.
      return number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                                 : static_cast<int64_t>(number);
    }
    case Value::value_t::number_float: return clampToInt64(value.get<double>());
    case Value::value_t::string: return textIntegerValue(value.get_ref<const std::string&>());
    default: return 0;
  }
}

double doubleValue(const Value& value) {
  switch (value.type()) {
    case Value::value_t::boolean: return value.get<bool>() ? 1.0 : 0.0;
    case Value::value_t::number_integer: return static_cast<double>(value.get<int64_t>());
    case Value::value_t::number_unsigned: return static_cast<double>(value.get<uint64_t>());
    case Value::value_t::number_float: return value.get<double>();
    case Value::value_t::string: return textDoubleValue(value.get_ref<const std::string&>());
    default: return 0.0;
  }
}

float floatValue(const Value& value) { return static_cast<float>(doubleValue(value)); }

std::string describe(const Value& value) {
  switch (value.type()) {
    case Value::value_t::null: return "";
    case Value::value_t::string: return value.get<std::string>();
    case Value::value_t::boolean: return value.get<bool>() ? "1" : "0";
    case Value::value_t::number_integer: return std::to_string(value.get<int64_t>());
    case Value::value_t::number_unsigned: return std::to_string(value.get<uint64_t>());
    case Value::value_t::number_float: return shortestDouble(value.get<double>());
    case Value::value_t::binary: return dataDescription(value.get_binary());
    // Texts from files or pages may hold malformed UTF-8; the default handler would throw.
    default: return value.dump(-1, ' ', false, Value::error_handler_t::replace);
  }
}

bool isPresent(const Value& value) {
  // Numbers and booleans count as present even when zero or false, and binary data always counts
  // as present.
  if (value.is_null()) return false;
  // The library's empty() is false for every text, so a text is asked for its own length.
  if (value.is_string()) return !value.get_ref<const std::string&>().empty();
  if (value.is_array() || value.is_object()) return !value.empty();
  return true;
}

const Value& valueForKey(const Value& dictionary, const std::string& key) {
  // A found entry is returned as a reference into the dictionary, so it is valid only while the
  // dictionary lives.
  if (!dictionary.is_object()) return nullValue();
  const auto found = dictionary.find(key);
  return found == dictionary.end() ? nullValue() : *found;
}

namespace {

const Value& requireEntry(const Value& dictionary, const std::string& key, Value::value_t type, const char* typeName) {
  const Value& entry = valueForKey(dictionary, key);
  // A missing key arrives as the shared null, whose type never matches, so it throws too; a
  // missing "name" reads "\"name\" is not a text: null".
  if (entry.type() != type) {
    throw std::runtime_error("\"" + key + "\" is not " + typeName + ": " + std::string(entry.type_name()));
  }
  return entry;
}

}  // namespace

const std::string& requireString(const Value& dictionary, const std::string& key) {
  // The returned text is a reference into the dictionary, like the result of valueForKey.
  return requireEntry(dictionary, key, Value::value_t::string, "a text").get_ref<const std::string&>();
}

const Value& requireObject(const Value& dictionary, const std::string& key) {
  return requireEntry(dictionary, key, Value::value_t::object, "a dictionary");
}

const Value& requireArray(const Value& dictionary, const std::string& key) {
  return requireEntry(dictionary, key, Value::value_t::array, "an array");
}

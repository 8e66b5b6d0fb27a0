/*
 * Splits an HLS attribute list into name and value pairs in one forward pass over a shrinking
 * view. Lookups then search the pairs in order, so the first of duplicate names wins.
 */
#include "platform/media/engine/HlsAttributeList.h"
#include "platform/foundation/Trimmed.h"

#include <algorithm>
#include <climits>

namespace {

constexpr std::string_view kBlanks = " \t";
bool isDigit(char character) { return character >= '0' && character <= '9'; }

}  // namespace

HlsAttributeList::HlsAttributeList(std::string_view text) {
  while (!text.empty()) {
    // A comma found before any equals sign ends a pair with no value, which is skipped; with
    // neither left, the rest holds no pair.
    const size_t equals = text.find_first_of("=,");
    if (equals == std::string_view::npos) break;
    if (text[equals] == ',') {
      text.remove_prefix(equals + 1);
      continue;
    }
    const std::string_view name = trimmed(text.substr(0, equals));
    text.remove_prefix(equals + 1);
    // Blanks after the equals sign are dropped so that a quoted value is still seen as quoted; min
    // keeps npos from reaching past the end.
    text.remove_prefix(std::min(text.size(), text.find_first_not_of(kBlanks)));
    std::string_view value;
    if (text.starts_with('"')) {
      const size_t close = text.find('"', 1);
      value = text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
      text.remove_prefix(close == std::string_view::npos ? text.size() : close + 1);
      // Whatever stands between the closing quote and the next comma belongs to no attribute.
      const size_t comma = text.find(',');
      text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
    } else {
      const size_t comma = text.find(',');
      value = trimmed(text.substr(0, comma));
      text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
    }
    // An empty name, as in "=x", stores nothing.
    if (!name.empty()) attributes_.emplace_back(name, value);
  }
}

std::optional<std::string> HlsAttributeList::value(std::string_view name) const {
  for (const auto& [key, value] : attributes_) {
    if (key == name) return value;
  }
  return std::nullopt;
}

std::optional<unsigned long long> HlsAttributeList::decimalInteger(std::string_view name) const {
  const auto text = value(name);
  if (!text || text->empty() || !isDigit(text->front())) return std::nullopt;
  unsigned long long number = 0;
  for (size_t index = 0; index < text->size() && isDigit((*text)[index]); ++index) {
    const unsigned digit = static_cast<unsigned>((*text)[index] - '0');
    // Checked before multiplying: at 1844674407370955161 a next digit of 6 or more would overflow,
    // so the result stays at ULLONG_MAX.
    if (number > (ULLONG_MAX - digit) / 10) return ULLONG_MAX;
    number = number * 10 + digit;
  }
  return number;
}

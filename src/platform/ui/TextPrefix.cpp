#include "platform/ui/TextPrefix.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// Floating sums must not drop a line that fits exactly.
constexpr CGFloat kSlack = 1e-9;

}  // namespace

size_t TextPrefix::linesFitting(CGFloat height, CGFloat lineHeight) {
  if (height <= 0 || lineHeight <= 0) return 0;
  // Bounded before the cast: a height may stand for "no limit" as a huge number.
  const double rows = std::min(std::floor(height / lineHeight + kSlack), 1e9);
  return std::max<size_t>(static_cast<size_t>(rows), 1);
}

std::string_view TextPrefix::of(std::string_view text, size_t lines) {
  lines = lineLimit(lines);
  const size_t characters = lines * kMaxCharactersPerLine;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
  int32_t offset = 0;
  size_t counted = 0;
  size_t breaks = 0;
  while (offset < length) {
    UChar32 character = 0;
    U8_NEXT(bytes, offset, length, character);
    if (++counted > characters || breaks == lines) break;  // the character more
    if (character == '\n') ++breaks;
  }
  return text.substr(0, static_cast<size_t>(offset));
}

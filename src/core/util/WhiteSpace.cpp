#include "core/util/WhiteSpace.h"

#include <array>

namespace {

// The UTF-8 forms of the set; each is a whole code point, so a match at either end of a
// well-formed text is a whole character.
constexpr std::array<std::string_view, 25> kSpaces = {
    "\t", "\n", "\v", "\f", "\r", " ",
    "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85",
    "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
    "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

size_t leadingSpace(std::string_view text) {
  for (const auto space : kSpaces) {
    if (text.starts_with(space)) return space.size();
  }
  return 0;
}

size_t trailingSpace(std::string_view text) {
  for (const auto space : kSpaces) {
    if (text.ends_with(space)) return space.size();
  }
  return 0;
}

}  // namespace

std::string_view WhiteSpace::trim(std::string_view text) {
  while (const size_t length = leadingSpace(text)) text.remove_prefix(length);
  while (const size_t length = trailingSpace(text)) text.remove_suffix(length);
  return text;
}

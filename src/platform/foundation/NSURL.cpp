/*
 * Accepts a text as an address only when every byte is an allowed ASCII character or a percent
 * sign followed by two hex digits.
 */
#include "platform/foundation/NSURL.h"

#include <cctype>
#include <string_view>

namespace {

bool isAddressCharacter(unsigned char c) {
  static constexpr std::string_view kMarks = "-._~:/?#[]@!$&'()*+,;=";
  return std::isalnum(c) || kMarks.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::optional<NSURL> NSURL::URLWithString(const std::string& text) {
  if (text.empty()) return std::nullopt;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '%') {
      // For "a%2", i is 1 and i + 2 is 3, the size, so the short escape is refused.
      if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
        return std::nullopt;
      }
      i += 2;
      continue;
    }
    if (c >= 0x80 || !isAddressCharacter(c)) return std::nullopt;
  }
  return NSURL(text);
}

#pragma once

#include <optional>
#include <string>
#include <string_view>

// Standard Base64 (RFC 4648 alphabet, "=" padding).
class Base64 {
 public:
  static std::string encode(std::string_view bytes);
  // The decoded bytes; nothing when the text holds a character outside the alphabet (white space
  // is skipped) or is cut short.
  static std::optional<std::string> decode(std::string_view text);
};

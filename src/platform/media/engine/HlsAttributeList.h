#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The attribute list of an HLS tag (what follows the colon of "#EXT-X-STREAM-INF:"): NAME=value
// pairs apart by commas, where a quoted value may hold commas. Read in one pass without recursion,
// so any length of line costs time in proportion and no stack. Blanks around names and plain
// values are dropped; a pair without "=" is skipped; an unclosed quote runs to the end.
class HlsAttributeList {
 public:
  explicit HlsAttributeList(std::string_view text);

  // The value of the first attribute of that name, quotes taken off; nothing when none has it.
  std::optional<std::string> value(std::string_view name) const;
  // The leading digits of the value as a number, the largest one for more digits than 64 bits
  // hold; nothing when the attribute is missing or does not start with a digit.
  std::optional<unsigned long long> decimalInteger(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, std::string>> attributes_;
};

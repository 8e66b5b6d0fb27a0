#pragma once

#include <string_view>

// The text without the given blank characters at either end (by default spaces and tabs, the
// blanks of playlists and headers); a view into the same text.
inline std::string_view trimmed(std::string_view text, std::string_view blanks = " \t") {
  const size_t start = text.find_first_not_of(blanks);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(blanks) - start + 1);
}

/*
 * Splits playlist text into per-line views with CRs stripped, and trims lines through the shared
 * helper.
 */
#include "download/PlaylistText.h"
#include "platform/foundation/Trimmed.h"

std::vector<std::string_view> PlaylistText::lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  // The piece after the last LF always counts: "a\n" gives "a" and "".
  lines.push_back(text);
  for (auto& line : lines) {
    if (line.ends_with('\r')) line.remove_suffix(1);
  }
  return lines;
}

std::string_view PlaylistText::trimmed(std::string_view line) { return ::trimmed(line); }

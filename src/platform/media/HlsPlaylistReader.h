#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads an HLS media playlist for the lengths of its segments. The fetch is synchronous on the
// calling thread (the player reads its local playlist from the loopback server, which answers on
// its own threads); a failed read gives no text.
class HlsPlaylistReader {
 public:
  static std::optional<std::string> fetch(const std::string& address);
  // The duration of each segment, in order, from its EXTINF line (see segmentDuration).
  static std::vector<double> segmentDurations(const std::string& text);
  // The duration an EXTINF line gives its segment, 0 when it is no number (or not finite or below
  // 0); nothing for a line that is no EXTINF line. A CR that ended the line is ignored.
  static std::optional<double> segmentDuration(std::string_view line);
};

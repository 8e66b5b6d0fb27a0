#pragma once

#include <optional>
#include <string>
#include <vector>

// Reads an HLS media playlist for the lengths of its segments. The fetch is synchronous on the
// calling thread (the player reads its local playlist from the loopback server, which answers on
// its own threads); a failed read gives no text.
class HlsPlaylistReader {
 public:
  static std::optional<std::string> fetch(const std::string& address);
  // The duration of each segment, in order, from its EXTINF line; a line whose duration is no
  // number counts as 0.
  static std::vector<double> segmentDurations(const std::string& text);
};

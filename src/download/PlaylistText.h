#pragma once

#include <string_view>
#include <vector>

// The line handling the playlist readers share.
class PlaylistText {
 public:
  // The text split at LF, each line without the CR that may have ended it; views into the text.
  static std::vector<std::string_view> lines(std::string_view text);
  // The line without the spaces and tabs around it.
  static std::string_view trimmed(std::string_view line);
};

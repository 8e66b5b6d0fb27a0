#pragma once

#include <optional>
#include <string>

// The variant choice of a master playlist: the stream with the highest BANDWIDTH, the first of
// equal maxima, never one of bandwidth 0. Stream-info lines may list their attributes in any
// order and end in LF or CR LF; a relative variant address is resolved against the master's.
class MasterPlaylist {
 public:
  struct Choice {
    bool isMaster = false;
    std::optional<std::string> variant;  // absolute; nothing when no stream has a bandwidth above 0
    // Audio or subtitles in playlists of their own ("#EXT-X-MEDIA" with a URI): a copy of the
    // variant alone would lack them.
    bool separateRenditions = false;
  };

  static Choice choose(const std::string& text, const std::string& masterAddress);
};

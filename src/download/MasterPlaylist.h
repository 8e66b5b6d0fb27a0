#pragma once

#include <optional>
#include <string>

// The variant choice of a master playlist: the stream with the highest BANDWIDTH, the first of
// equal maxima, never one of bandwidth 0. Stream-info lines may list their attributes in any
// order and end in LF or CR LF, and blank lines may stand before a stream's address; a relative
// variant address is resolved against the master's.
class MasterPlaylist {
 public:
  struct Choice {
    bool isMaster = false;
    std::optional<std::string> variant;  // absolute; nothing when no stream has a bandwidth above 0
    // Sound in a playlist of its own ("#EXT-X-MEDIA" of TYPE=AUDIO with a URI): a copy of the
    // variant alone would be silent. Subtitle and caption renditions are left out of the copy.
    bool separateRenditions = false;
  };

  static Choice choose(const std::string& text, const std::string& masterAddress);
};

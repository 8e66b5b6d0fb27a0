#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The local copy of an HLS episode's media playlist and its three rewrites. A segment not yet on
// disk stands as two comment lines, "#CUSTOMER<key><EXTINF line>" and "#<key>"; once on disk
// they become its EXTINF line and its loopback address. While the episode is unfinished its end
// tag stands as "#CUSTONER END LIST" (one letter off, so a search for "CUSTOMER" finds only
// pending segments).
class LocalPlaylist {
 public:
  static constexpr const char* kPendingPrefix = "#CUSTOMER";
  static constexpr const char* kEndMarker = "#CUSTONER END LIST";
  static constexpr const char* kEndTag = "#EXT-X-ENDLIST";
  static constexpr const char* kPlaylistType = "#EXT-X-PLAYLIST-TYPE:VOD";

  struct Segment {
    std::string extinf;   // the EXTINF line, with a CR that ended it
    std::string address;  // absolute
    std::string key;      // segment key of the address
  };

  // The segments of a media playlist in order: every EXTINF line followed by its address line.
  static std::vector<Segment> segments(const std::string& text, const std::string& base);
  // False when the EXTINF line names a whole duration below one second ("#EXTINF:0.9"); a
  // duration that does not start with a digit ("-1") is kept.
  static bool isLongEnough(const Segment& segment);

  static std::string pendingForm(const std::string& text, const std::string& base);
  static std::string doneRewrite(std::string text, const std::string& segmentKey, const std::string& loopbackAddress);
  static std::string finishRewrite(std::string text);

  static std::optional<std::string> read(const std::filesystem::path& folder);
  // Atomic: a reader sees the old text or the new one, never a mix.
  static bool write(const std::filesystem::path& folder, const std::string& text);
};

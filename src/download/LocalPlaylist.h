#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "download/MediaPlaylist.h"
#include "platform/foundation/AtomicFile.h"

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

  // Every segment marked, tags between its EXTINF line and its address kept as they are.
  static std::string pendingForm(const MediaPlaylist& playlist);
  // Segment key -> loopback address of each segment now on disk.
  using DoneAddresses = std::unordered_map<std::string, std::string>;

  // Every pending segment named takes its done form, in one pass however many there are.
  static std::string doneRewrite(const std::string& text, const DoneAddresses& done);
  static std::string finishRewrite(std::string text);

  static std::optional<std::string> read(const std::filesystem::path& folder);
  // The segment keys the episode in the folder still lacks: those in pending form, and those whose
  // done lines name a file the folder does not hold. Nothing when the playlist cannot be read.
  static std::optional<std::set<std::string>> missingSegments(const std::filesystem::path& folder);
  // Only those in pending form: for a caller that knows every done line's file is there.
  static std::optional<std::set<std::string>> pendingSegments(const std::filesystem::path& folder);
  // Reads, applies the finish rewrite and writes back what it changed; false when the playlist
  // could not be read or written, and the episode must then not be marked finished.
  [[nodiscard]] static bool finish(const std::filesystem::path& folder);
  // Atomic: a reader sees the old text or the new one, never a mix. Durable: once it returns true
  // the new text survives a power cut, so database rows written after it may rely on it.
  [[nodiscard]] static bool write(const std::filesystem::path& folder, const std::string& text);
  // The same, the new text made durable by `sync` (given the file that holds it) before it takes
  // the playlist's place: a batch's one sync of the file system covers it and the batch's files.
  [[nodiscard]] static bool write(const std::filesystem::path& folder, const std::string& text,
                                  const AtomicFile::BeforeReplace& sync);
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

// Where the video cache lives: the cache root "http" in the documents folder, served by the
// loopback server, with one folder per episode (site key / title id / number) and the names of
// the files in it. Folder components come from backend texts, so an unsafe one (empty, "." or
// "..", holding "/" or a control character such as NUL, CR or LF) gives no folder at all: nothing
// outside the root is ever named, and every folder named has a loopback address the server serves.
class CacheFolder {
 public:
  static constexpr const char* kPlaylistFile = "playlist.m3u8";
  static constexpr size_t kSegmentKeyLength = 32;

  static std::filesystem::path cacheRoot();
  static bool isSafeComponent(const std::string& component);

  // The episode's folder, not created; nothing when a component is unsafe.
  static std::optional<std::filesystem::path> episodeFolder(const std::string& site, const std::string& videoid,
                                                            const std::string& number);
  // The same, created with every missing level; nothing when unsafe or when it cannot be made.
  static std::optional<std::filesystem::path> createEpisodeFolder(const std::string& site, const std::string& videoid,
                                                                  const std::string& number);

  // The digest text that names a segment's file, row and marker lines.
  static std::string segmentKey(const std::string& absoluteAddress);
  static std::filesystem::path segmentPath(const std::filesystem::path& folder, const std::string& segmentKey);
  // <segment key>.ts.download: the partial file the HTTP client fills while the segment arrives.
  static std::filesystem::path segmentTemporaryPath(const std::filesystem::path& folder, const std::string& segmentKey);
  // The keys of the segments whose partial files are in the folder, found with one listing.
  static std::set<std::string> partialSegmentKeys(const std::filesystem::path& folder);
  static std::filesystem::path playlistPath(const std::filesystem::path& folder);
  // <video key>.mp4 and the partial file the HTTP client fills, <video key>.mp4.download.mp4.
  static std::filesystem::path mp4Path(const std::filesystem::path& folder, const std::string& videoKey);
  static std::filesystem::path mp4TemporaryPath(const std::filesystem::path& folder, const std::string& videoKey);

  // "http://127.0.0.1:<loopback port>", the origin the player reads the cache root from.
  static std::string loopbackBase();
  // The address of a segment on disk as the local playlist names it, each path component
  // percent-encoded; the loopback server decodes it back to the folder's names.
  static std::string loopbackAddress(const std::string& site, const std::string& videoid, const std::string& number,
                                     const std::string& segmentKey);
};

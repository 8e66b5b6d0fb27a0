#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

// Tells a segment's body from what a server may send in its place with a 200: an error page, an
// empty body, a body cut short. MPEG-TS is told by its packets (188 bytes, each opening with the
// sync byte 0x47), so a body cut mid-packet fails too; other media only by not being empty and
// not opening like a page. MediaCheck applies the same rules to a body as it arrives.
class SegmentMedia {
 public:
  static constexpr size_t kPacketBytes = 188;
  static constexpr unsigned char kSyncByte = 0x47;

  // A Content-Type of a page (HTML or XHTML), whatever its parameters and letter case.
  static bool isPageType(const std::optional<std::string>& contentType);
  // Whether the body must be MPEG-TS: its type says so or its address's path ends in ".ts".
  static bool isTransportStream(const std::string& url, const std::optional<std::string>& contentType);
  // Reads the file through a MediaCheck; false when it cannot be read.
  static bool isMedia(const std::filesystem::path& file, bool transportStream);
};

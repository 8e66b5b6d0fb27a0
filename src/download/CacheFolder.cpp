/*
 * Lays out the episode cache on disk as documents/http/<site>/<title id>/<number>. Each folder
 * holds segments named by the digest of their address with a ".ts" suffix, an extra ".download"
 * suffix while a segment is still partial, a playlist and an mp4 form. Folder paths are built only
 * from components that pass isSafeComponent. The player reaches segments through a loopback
 * address whose path follows the same site, title and number order.
 */
#include "download/CacheFolder.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "core/context/AppSettings.h"
#include "core/crypto/NSString_MD5.h"
#include "core/util/CommonFunction.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/Format.h"
#include "platform/net/PercentEncoding.h"

namespace {

constexpr const char* kCacheRootName = "http";
constexpr std::string_view kSegmentSuffix = ".ts";
constexpr std::string_view kPartialSuffix = ".download";

bool allSafe(const std::string& site, const std::string& videoid, const std::string& number) {
  return CacheFolder::isSafeComponent(site) && CacheFolder::isSafeComponent(videoid) &&
         CacheFolder::isSafeComponent(number);
}

}  // namespace

std::filesystem::path CacheFolder::cacheRoot() { return AppHome::documents() / kCacheRootName; }

bool CacheFolder::isSafeComponent(const std::string& component) {
  // Each component must name exactly one entry below its parent, so "../x", "a/b", "", "." and
  // names holding control bytes are all refused.
  const auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
  return !component.empty() && component != "." && component != ".." && component.find('/') == std::string::npos &&
         std::none_of(component.begin(), component.end(), isControl);
}

std::optional<std::filesystem::path> CacheFolder::episodeFolder(const std::string& site, const std::string& videoid,
                                                                const std::string& number) {
  if (!allSafe(site, videoid, number)) return std::nullopt;
  // Only computes the path and does not touch the disk. Returns nothing when any component is
  // unsafe.
  return std::filesystem::path(format("%@/%@/%@/%@/%@", AppHome::documents().string(), kCacheRootName, site, videoid,
                                      number));
}

std::optional<std::filesystem::path> CacheFolder::createEpisodeFolder(const std::string& site,
                                                                      const std::string& videoid,
                                                                      const std::string& number) {
  if (!allSafe(site, videoid, number)) return std::nullopt;
  // createSubDocumentDirectory checks the joined path again and creates missing parents, so a
  // site's first episode also creates its site and title folders.
  return CommonFunction::createSubDocumentDirectory(AppHome::documents(),
                                                    format("%@/%@/%@/%@", kCacheRootName, site, videoid, number));
}

std::string CacheFolder::segmentKey(const std::string& absoluteAddress) {
  return NSString_MD5::MD5Hash(absoluteAddress);
}

std::filesystem::path CacheFolder::segmentPath(const std::filesystem::path& folder, const std::string& segmentKey) {
  return folder / (segmentKey + std::string(kSegmentSuffix));
}

std::filesystem::path CacheFolder::segmentTemporaryPath(const std::filesystem::path& folder,
                                                       const std::string& segmentKey) {
  // Appending as text gives "<key>.ts.download", which is the form partialSegmentKeys reads back.
  return segmentPath(folder, segmentKey).string() + std::string(kPartialSuffix);
}

std::set<std::string> CacheFolder::partialSegmentKeys(const std::filesystem::path& folder) {
  const size_t suffixLength = kSegmentSuffix.size() + kPartialSuffix.size();
  std::set<std::string> keys;
  std::error_code error;
  // The error-code constructor and increment never throw. A missing folder gives an empty set, and
  // the listing stops at the first error.
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    // Only a name of exactly kSegmentKeyLength characters followed by ".ts.download" counts, and
    // its first kSegmentKeyLength characters are the key. Finished segments, other files and names
    // of other lengths are skipped.
    if (name.size() == kSegmentKeyLength + suffixLength &&
        name.compare(kSegmentKeyLength, kSegmentSuffix.size(), kSegmentSuffix) == 0 && name.ends_with(kPartialSuffix)) {
      keys.insert(name.substr(0, kSegmentKeyLength));
    }
  }
  return keys;
}

std::filesystem::path CacheFolder::playlistPath(const std::filesystem::path& folder) { return folder / kPlaylistFile; }

std::filesystem::path CacheFolder::mp4Path(const std::filesystem::path& folder, const std::string& videoKey) {
  return folder.string() + "/" + videoKey + ".mp4";
}

std::filesystem::path CacheFolder::mp4TemporaryPath(const std::filesystem::path& folder, const std::string& videoKey) {
  // The temporary name keeps an .mp4 ending: "<key>.mp4.download.mp4".
  return mp4Path(folder, videoKey).string() + ".download.mp4";
}

std::string CacheFolder::loopbackBase() {
  // The port is read from the current settings on every call, so each new address uses whatever
  // port is set at that moment.
  return "http://127.0.0.1:" + std::to_string(AppSettings::current().loopbackPort());
}

std::string CacheFolder::loopbackAddress(const std::string& site, const std::string& videoid,
                                         const std::string& number, const std::string& segmentKey) {
  // Site keys and title ids come from the backend: a space, "#" or "?" in one would otherwise end
  // the path early, and the player would ask the server for another file.
  const auto segment = PercentEncoding::encodePathSegment;
  return format("%@/%@/%@/%@/%@.ts", loopbackBase(), segment(site), segment(videoid), segment(number),
                segment(segmentKey));
}

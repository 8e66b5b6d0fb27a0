// Cache folder names as the backend sends them: the input's first three lines are a site key, a
// title id and an episode number, the rest a segment's address. The episode's folder is three
// levels under the cache root or refused, made where it is named, and the loopback address of the
// segment reaches exactly the segment's file through the loopback server's root check; no name
// ever reaches a file outside the root.
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include "download/CacheFolder.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/LoopbackPath.h"
#include "platform/net/CacheRootPath.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;

std::string takeLine(std::string_view& rest) {
  const auto [line, after] = Fuzz::splitFirstLine(rest);
  rest = after;
  return std::string(line);
}

// How many levels below the root a path lies; -1 when it is not below it.
long depthUnder(const fs::path& path, const fs::path& root) {
  const fs::path relative = path.lexically_normal().lexically_relative(root.lexically_normal());
  if (relative.empty() || *relative.begin() == "..") return -1;
  return std::distance(relative.begin(), relative.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Fuzz::QuietLog quiet;
  const TempHome home;
  const std::string input = Fuzz::bytesOf(data, size);
  std::string_view rest = input;
  const std::string site = takeLine(rest);
  const std::string videoid = takeLine(rest);
  const std::string number = takeLine(rest);
  const std::string key = CacheFolder::segmentKey(std::string(rest));
  const fs::path root = CacheFolder::cacheRoot();
  fs::create_directories(root);

  const bool safe = CacheFolder::isSafeComponent(site) && CacheFolder::isSafeComponent(videoid) &&
                    CacheFolder::isSafeComponent(number);
  const auto folder = CacheFolder::episodeFolder(site, videoid, number);
  Fuzz::check(folder.has_value() == safe, "a folder is named exactly for safe names");
  if (folder) Fuzz::check(depthUnder(*folder, root) == 3, "an episode's folder is three levels under the root");
  // A name the file system cannot take (too long) gives no folder; any folder made is the one named.
  if (const auto created = CacheFolder::createEpisodeFolder(site, videoid, number)) {
    std::error_code error;
    Fuzz::check(folder && fs::equivalent(*created, *folder, error), "the folder made is the folder named");
  }

  const std::string address = CacheFolder::loopbackAddress(site, videoid, number, key);
  Fuzz::check(Fuzz::isPlainAddress(address), "a segment's loopback address is one plain address");
  const auto requestPath = Fuzz::loopbackRequestPath(address, CacheFolder::loopbackBase());
  Fuzz::check(requestPath.has_value(), "a segment's loopback address is on the loopback origin");
  const auto served = CacheRootPath::resolve(root, *requestPath);
  if (served) Fuzz::check(depthUnder(*served, fs::canonical(root)) > 0, "nothing outside the cache root is served");
  if (folder) {
    std::error_code error;
    const auto file = fs::weakly_canonical(CacheFolder::segmentPath(*folder, key), error);
    Fuzz::check(error || (served && *served == file), "a segment's loopback address reaches its file");
  }
  return 0;
}

#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// Maps a request path to a file under a root, refusing every path that would leave it.
class CacheRootPath {
 public:
  // The file for a decoded request path ("/site/id/1/playlist.m3u8"); nothing for a path with a
  // NUL byte, a "." or ".." segment, or one that resolves (through symbolic links too) outside the root.
  static std::optional<std::filesystem::path> resolve(const std::filesystem::path& root, std::string_view requestPath);
};

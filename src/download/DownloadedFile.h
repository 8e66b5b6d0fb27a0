#pragma once

#include <cstdint>
#include <optional>

class HttpRequest;

// Whether a file download the HTTP client completed (the file now at its destination) holds the
// whole file and nothing else. The client writes any 200 and appends any 206 to a partial file,
// so a page, a resumed reply that starts elsewhere than where the partial file ended, or a file
// of another size than announced would otherwise be kept as the episode's.
class DownloadedFile {
 public:
  // Not a page; a 206 that continues where the partial file ended (the request's resume offset);
  // the size on disk equal to what the reply announced (Content-Length, Content-Range's total) and
  // to `expectedSize` when given.
  static bool isWhole(const HttpRequest& request, std::optional<int64_t> expectedSize = std::nullopt);
  // The size on disk of a whole file (as isWhole() tells it); nothing for any other.
  static std::optional<int64_t> wholeSize(const HttpRequest& request,
                                          std::optional<int64_t> expectedSize = std::nullopt);
};

/*
 * Decides whether the file a request wrote is the whole resource. It checks the content type, the
 * status, Content-Range and Content-Length against the size on disk and an optional expected size.
 * isWhole only asks whether wholeSize found a size.
 */
#include "download/DownloadedFile.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "download/SegmentMedia.h"
#include "platform/net/HttpRequest.h"

namespace {

// A plain decimal byte count; nothing for anything else.
std::optional<int64_t> byteCount(const std::string& digits) {
  // At most 18 digits keeps the value below 10^18, so stoll cannot overflow. Empty or signed text
  // is refused.
  if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoll(digits);
}

struct ContentRange {
  int64_t first = 0;
  std::optional<int64_t> total;  // nothing for "*"
};

// "bytes FIRST-LAST/TOTAL" (RFC 9110 section 14.4).
std::optional<ContentRange> contentRangeOf(const std::optional<std::string>& header) {
  if (!header || !header->starts_with("bytes ")) return std::nullopt;
  const std::string range = header->substr(6);
  const size_t dash = range.find('-');
  const size_t slash = range.find('/');
  // The dash must come before the slash. For example, "bytes 100-199/1000" gives first 100, last
  // 199 and total 1000.
  if (dash == std::string::npos || slash == std::string::npos || dash > slash) return std::nullopt;
  const auto first = byteCount(range.substr(0, dash));
  const auto last = byteCount(range.substr(dash + 1, slash - dash - 1));
  if (!first || !last || *last < *first) return std::nullopt;
  const std::string total = range.substr(slash + 1);
  if (total == "*") return ContentRange{*first, std::nullopt};
  const auto count = byteCount(total);
  // The total must be larger than the last byte: "0-99/100" passes and "0-99/99" fails.
  if (!count || *count <= *last) return std::nullopt;
  return ContentRange{*first, count};
}

}  // namespace

bool DownloadedFile::isWhole(const HttpRequest& request, std::optional<int64_t> expectedSize) {
  return wholeSize(request, expectedSize).has_value();
}

std::optional<int64_t> DownloadedFile::wholeSize(const HttpRequest& request, std::optional<int64_t> expectedSize) {
  // A response whose Content-Type SegmentMedia counts as a page is never whole, whatever its size.
  if (SegmentMedia::isPageType(request.responseHeader("Content-Type"))) return std::nullopt;
  std::error_code error;
  const auto onDisk = static_cast<int64_t>(std::filesystem::file_size(request.downloadDestinationPath(), error));
  if (error || (expectedSize && onDisk != *expectedSize)) return std::nullopt;

  int64_t start = 0;
  if (request.responseStatusCode() == 206) {
    const auto range = contentRangeOf(request.responseHeader("Content-Range"));
    // A resumed reply must start at the resume offset, and a stated total must equal the file's
    // size. Example: offset 400 with "bytes 400-999/1000" and a 1000-byte file passes, and start
    // becomes 400.
    if (!range || range->first != request.resumeOffset()) return std::nullopt;
    if (range->total && *range->total != onDisk) return std::nullopt;
    start = range->first;
  } else if (request.responseStatusCode() != 200) {
    return std::nullopt;
  }
  const auto header = request.responseHeader("Content-Length");
  // With no Content-Length the size on disk is accepted as it is. Otherwise start plus the bytes
  // sent must equal it: in the example, 400 + 600 = 1000.
  if (!header) return onDisk;
  const auto length = byteCount(*header);
  if (!length || start + *length != onDisk) return std::nullopt;
  return onDisk;
}

#include "download/SegmentMedia.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <string_view>

#include "download/MediaCheck.h"

namespace {

// Small enough to come from the allocator's free lists, not a fresh mapping for every segment.
constexpr size_t kReadBytes = 64 * 1024;

std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The media type without its parameters, lowercased.
std::string mediaTypeOf(const std::optional<std::string>& contentType) {
  if (!contentType) return {};
  std::string type = lowercase(contentType->substr(0, contentType->find(';')));
  type.erase(0, type.find_first_not_of(" \t"));
  type.erase(type.find_last_not_of(" \t") + 1);
  return type;
}

// The address without its query and fragment.
std::string_view pathOf(std::string_view url) { return url.substr(0, url.find_first_of("?#")); }

}  // namespace

bool SegmentMedia::isPageType(const std::optional<std::string>& contentType) {
  const std::string type = mediaTypeOf(contentType);
  return type == "text/html" || type == "application/xhtml+xml";
}

bool SegmentMedia::isTransportStream(const std::string& url, const std::optional<std::string>& contentType) {
  const std::string type = mediaTypeOf(contentType);
  return type == "video/mp2t" || lowercase(std::string(pathOf(url))).ends_with(".ts");
}

bool SegmentMedia::isMedia(const std::filesystem::path& file, bool transportStream) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  // Not zeroed: every byte looked at was read first.
  const auto buffer = std::make_unique_for_overwrite<char[]>(kReadBytes);
  MediaCheck check(transportStream);
  for (;;) {
    in.read(buffer.get(), static_cast<std::streamsize>(kReadBytes));
    const auto count = static_cast<size_t>(in.gcount());
    if (count == 0) break;
    check.add(std::string_view(buffer.get(), count));
  }
  return !in.bad() && check.isMedia();
}

#include "download/MediaPlaylist.h"

#include <limits>
#include <optional>
#include <string_view>

#include "download/CacheFolder.h"
#include "download/PlaylistText.h"
#include "download/RegularExpression.h"
#include "platform/foundation/UrlReference.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kExtinf = "#EXTINF:";

// METHOD as an attribute of its own; a key without one is taken as encrypting.
const RegularExpression& methodPattern() {
  static const RegularExpression pattern("^#EXT-X-KEY:(?:.*,)?\\s*METHOD=([^,]*)");
  return pattern;
}

// A line without the CR that may have ended it.
std::string_view contentOf(const std::string& line) {
  std::string_view content = line;
  if (content.ends_with('\r')) content.remove_suffix(1);
  return content;
}


bool isEncrypting(std::string_view keyTag) {
  const auto method = methodPattern().firstMatch(std::string(keyTag));
  return !method || method->group(1) != "NONE";
}

}  // namespace

const char* MediaPlaylist::name(Refusal refusal) {
  switch (refusal) {
    case Refusal::None:
      return "none";
    case Refusal::Unended:
      return "no end tag (live or event playlist)";
    case Refusal::Encrypted:
      return "encrypted segments";
    case Refusal::InitialisationSection:
      return "an initialisation section (fragmented MP4)";
    case Refusal::ByteRanges:
      return "byte-range segments";
    case Refusal::Unrequestable:
      return "a segment address that cannot be requested";
    case Refusal::SeparateRenditions:
      return "renditions apart from the variant (separate audio)";
  }
  return "unknown";
}

MediaPlaylist::MediaPlaylist(const std::string& text, const std::string& base) {
  std::string_view rest = text;
  if (rest.starts_with(kByteOrderMark)) rest.remove_prefix(kByteOrderMark.size());
  for (size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
    lines_.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  lines_.emplace_back(rest);
  readSegments(base);
  readRefusal();
}

void MediaPlaylist::readSegments(const std::string& base) {
  // An EXTINF line still looking for its address; a plain index, as GCC's -O2 flow analysis
  // takes an optional one here for uninitialised.
  constexpr size_t kNoneOpen = std::numeric_limits<size_t>::max();
  size_t open = kNoneOpen;
  for (size_t index = 0; index < lines_.size(); ++index) {
    // Spaces and tabs around an address line are layout, not address: a server's playlist writer
    // may leave them, and the HTTP client refuses an address holding one.
    const std::string_view content = PlaylistText::trimmed(contentOf(lines_[index]));
    // A second EXTINF before any address leaves the first without a segment.
    if (content.starts_with(kExtinf)) {
      open = index;
      continue;
    }
    if (open == kNoneOpen || content.empty() || content.starts_with('#')) continue;
    // Rows already stored keep the absolute addresses they were added with: only new adds resolve so.
    std::string address = UrlReference::absolute(std::string(content), base);
    std::string key = CacheFolder::segmentKey(address);
    segments_.push_back({lines_[open], std::move(address), std::move(key), open, index});
    open = kNoneOpen;
  }
}

void MediaPlaylist::readRefusal() {
  bool ended = false;
  for (const auto& line : lines_) {
    const std::string_view content = contentOf(line);
    if (content.starts_with("#EXT-X-ENDLIST")) ended = true;
    if (content.starts_with("#EXT-X-KEY:") && isEncrypting(content)) refusal_ = Refusal::Encrypted;
    if (content.starts_with("#EXT-X-MAP:")) refusal_ = Refusal::InitialisationSection;
    if (content.starts_with("#EXT-X-BYTERANGE:")) refusal_ = Refusal::ByteRanges;
    if (refusal_ != Refusal::None) return;
  }
  for (const auto& segment : segments_) {
    if (!UrlReference::isHttp(segment.address)) {
      refusal_ = Refusal::Unrequestable;
      return;
    }
  }
  // Without an end tag the playlist still grows (live or event): a copy would stop short.
  if (!ended) refusal_ = Refusal::Unended;
}

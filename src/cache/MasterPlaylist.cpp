#include "cache/MasterPlaylist.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "cache/PlaylistAddress.h"
#include "cache/RegularExpression.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kStreamInf = "#EXT-X-STREAM-INF:";
constexpr std::string_view kMedia = "#EXT-X-MEDIA:";

// BANDWIDTH as an attribute of its own, not the tail of AVERAGE-BANDWIDTH.
const RegularExpression& bandwidthPattern() {
  static const RegularExpression pattern("(?:^|,)\\s*BANDWIDTH=(\\d+)");
  return pattern;
}

// Anchored: tried once per line, never from every position of a long one.
const RegularExpression& separateRenditionPattern() {
  static const RegularExpression pattern("^#EXT-X-MEDIA:(?:.*,)?\\s*URI=");
  return pattern;
}

uint64_t bandwidthOf(const std::string& attributes) {
  const auto match = bandwidthPattern().firstMatch(attributes);
  if (!match) return 0;
  const std::string& digits = match->group(1);
  // More digits than any real bandwidth has would overflow; such a stream counts as the largest.
  if (digits.size() > 18) return UINT64_MAX;
  return std::stoull(digits);
}

// The text split at LF, each line without the CR that may have ended it; a leading UTF-8 byte
// order mark dropped.
std::vector<std::string_view> linesOf(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<std::string_view> lines;
  for (size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  lines.push_back(text);
  for (auto& line : lines) {
    if (line.ends_with('\r')) line.remove_suffix(1);
  }
  return lines;
}

}  // namespace

MasterPlaylist::Choice MasterPlaylist::choose(const std::string& text, const std::string& masterAddress) {
  Choice choice;
  const auto lines = linesOf(text);
  uint64_t best = 0;
  for (size_t index = 0; index < lines.size(); ++index) {
    const std::string_view line = lines[index];
    if (line.starts_with(kMedia) && separateRenditionPattern().firstMatch(std::string(line))) {
      choice.separateRenditions = true;
    }
    // A stream's address is the line right after its stream-info line; that line is not read as
    // a tag of its own.
    if (!line.starts_with(kStreamInf) || index + 1 >= lines.size() || lines[index + 1].empty()) continue;
    const std::string_view address = lines[++index];
    choice.isMaster = true;
    const uint64_t bandwidth = bandwidthOf(std::string(line.substr(kStreamInf.size())));
    if (bandwidth > best) {
      best = bandwidth;
      choice.variant = PlaylistAddress::absolute(std::string(address), masterAddress);
    }
  }
  return choice;
}

#include "download/MasterPlaylist.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "download/PlaylistText.h"
#include "download/RegularExpression.h"
#include "platform/foundation/UrlReference.h"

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

const RegularExpression& audioTypePattern() {
  static const RegularExpression pattern("^#EXT-X-MEDIA:(?:.*,)?\\s*TYPE=AUDIO\\s*(?:,|$)");
  return pattern;
}

// Sound in a playlist of its own is part of what the episode plays; subtitles and captions are not
// what the cache copies, and a copy without them plays as the stream does.
bool isSeparateAudio(std::string_view line) {
  if (!line.starts_with(kMedia)) return false;
  const std::string text(line);
  return separateRenditionPattern().firstMatch(text) && audioTypePattern().firstMatch(text);
}

uint64_t bandwidthOf(const std::string& attributes) {
  const auto match = bandwidthPattern().firstMatch(attributes);
  if (!match) return 0;
  const std::string& digits = match->group(1);
  // More digits than any real bandwidth has would overflow; such a stream counts as the largest.
  if (digits.size() > 18) return UINT64_MAX;
  return std::stoull(digits);
}

}  // namespace

MasterPlaylist::Choice MasterPlaylist::choose(const std::string& text, const std::string& masterAddress) {
  Choice choice;
  std::string_view rest = text;
  if (rest.starts_with(kByteOrderMark)) rest.remove_prefix(kByteOrderMark.size());
  const auto lines = PlaylistText::lines(rest);
  uint64_t best = 0;
  for (size_t index = 0; index < lines.size(); ++index) {
    const std::string_view line = lines[index];
    if (isSeparateAudio(line)) choice.separateRenditions = true;
    if (!line.starts_with(kStreamInf)) continue;
    // A stream's address is the next line that is not blank; that line is not read as a tag of
    // its own.
    size_t addressLine = index + 1;
    while (addressLine < lines.size() && PlaylistText::trimmed(lines[addressLine]).empty()) ++addressLine;
    if (addressLine >= lines.size()) continue;
    index = addressLine;
    const std::string_view address = PlaylistText::trimmed(lines[addressLine]);
    choice.isMaster = true;
    const uint64_t bandwidth = bandwidthOf(std::string(line.substr(kStreamInf.size())));
    if (bandwidth > best) {
      best = bandwidth;
      choice.variant = UrlReference::absolute(std::string(address), masterAddress);
    }
  }
  return choice;
}

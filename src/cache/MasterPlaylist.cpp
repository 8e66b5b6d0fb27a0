#include "cache/MasterPlaylist.h"

#include <cstdint>

#include "cache/PlaylistAddress.h"
#include "cache/RegularExpression.h"

namespace {

const RegularExpression& streamPattern() {
  static const RegularExpression pattern("#EXT-X-STREAM-INF:([^\\r\\n]*)\\r?\\n([^\\n\\r]+)");
  return pattern;
}

// BANDWIDTH as an attribute of its own, not the tail of AVERAGE-BANDWIDTH.
const RegularExpression& bandwidthPattern() {
  static const RegularExpression pattern("(?:^|,)\\s*BANDWIDTH=(\\d+)");
  return pattern;
}

const RegularExpression& separateRenditionPattern() {
  static const RegularExpression pattern("#EXT-X-MEDIA:(?:[^\\r\\n]*,)?\\s*URI=");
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

}  // namespace

MasterPlaylist::Choice MasterPlaylist::choose(const std::string& text, const std::string& masterAddress) {
  Choice choice;
  choice.separateRenditions = separateRenditionPattern().firstMatch(text).has_value();
  uint64_t best = 0;
  for (const auto& match : streamPattern().allMatches(text)) {
    choice.isMaster = true;
    const uint64_t bandwidth = bandwidthOf(match.group(1));
    if (bandwidth > best) {
      best = bandwidth;
      choice.variant = PlaylistAddress::absolute(match.group(2), masterAddress);
    }
  }
  return choice;
}

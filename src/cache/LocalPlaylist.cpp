#include "cache/LocalPlaylist.h"

#include "cache/CacheFolder.h"
#include "cache/PlaylistAddress.h"
#include "cache/RegularExpression.h"
#include "platform/foundation/AtomicFile.h"

namespace {

const RegularExpression& segmentPattern() {
  static const RegularExpression pattern("(#EXTINF:[^\\n]+)\\n([^\\n\\r]+)");
  return pattern;
}

const RegularExpression& durationPattern() {
  static const RegularExpression pattern("#EXTINF:(\\d+)");
  return pattern;
}

LocalPlaylist::Segment segmentOf(const RegularExpression::Match& match, const std::string& base) {
  std::string address = PlaylistAddress::absolute(match.group(2), base);
  std::string key = CacheFolder::segmentKey(address);
  return {match.group(1), std::move(address), std::move(key)};
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::vector<LocalPlaylist::Segment> LocalPlaylist::segments(const std::string& text, const std::string& base) {
  std::vector<Segment> found;
  for (const auto& match : segmentPattern().allMatches(text)) found.push_back(segmentOf(match, base));
  return found;
}

bool LocalPlaylist::isLongEnough(const Segment& segment) {
  const auto duration = durationPattern().firstMatch(segment.extinf);
  if (!duration) return true;
  // Whole seconds only: below one means every digit is a zero, however many there are.
  return duration->group(1).find_first_not_of('0') != std::string::npos;
}

std::string LocalPlaylist::pendingForm(const std::string& text, const std::string& base) {
  std::string pending = segmentPattern().replaceMatches(text, [&base](const RegularExpression::Match& match) {
    const Segment segment = segmentOf(match, base);
    return kPendingPrefix + segment.key + segment.extinf + "\n#" + segment.key;
  });
  replaceAll(pending, kEndTag, kEndMarker);
  replaceAll(pending, kPlaylistType, "");
  return pending;
}

std::string LocalPlaylist::doneRewrite(std::string text, const std::string& segmentKey,
                                       const std::string& loopbackAddress) {
  replaceAll(text, kPendingPrefix + segmentKey, "");
  replaceAll(text, "#" + segmentKey, loopbackAddress);
  return text;
}

std::string LocalPlaylist::finishRewrite(std::string text) {
  replaceAll(text, kEndMarker, kEndTag);
  return text;
}

std::optional<std::string> LocalPlaylist::read(const std::filesystem::path& folder) {
  std::string text;
  if (!AtomicFile::read(CacheFolder::playlistPath(folder), text)) return std::nullopt;
  return text;
}

bool LocalPlaylist::write(const std::filesystem::path& folder, const std::string& text) {
  return AtomicFile::write(CacheFolder::playlistPath(folder), text);
}

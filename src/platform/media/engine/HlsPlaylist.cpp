#include "platform/media/engine/HlsPlaylist.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/foundation/UrlReference.h"
#include "platform/media/engine/HlsAttributeList.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeader = "#EXTM3U";
constexpr std::string_view kStreamInf = "#EXT-X-STREAM-INF:";
constexpr std::string_view kMedia = "#EXT-X-MEDIA:";
constexpr std::string_view kEndList = "#EXT-X-ENDLIST";
constexpr std::string_view kDiscontinuity = "#EXT-X-DISCONTINUITY";
constexpr std::string_view kSegmentTag = "#EXTINF:";
// Far longer than any tag or address a real playlist writes.
constexpr size_t kMaxLineBytes = 64 * 1024;

std::string_view withoutByteOrderMark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // A longer line is read as a blank one: neither a tag nor an address.
    lines.emplace_back(line.size() > kMaxLineBytes ? std::string_view() : line);
    start = end + 1;
  }
  return lines;
}

bool isUri(const std::string& line) { return !line.empty() && line[0] != '#'; }

// The duration an EXTINF line gives its segment, 0 when it is no number (or not finite or below
// 0); nothing for a line that is no EXTINF line.
std::optional<double> segmentDuration(const std::string& line) {
  if (!line.starts_with(kSegmentTag)) return std::nullopt;
  // strtod stops at the comma before the title, or at the end of the line.
  const char* value = line.c_str() + kSegmentTag.size();
  char* end = nullptr;
  const double duration = std::strtod(value, &end);
  return end == value || !std::isfinite(duration) || duration < 0 ? 0 : duration;
}

// A comment standing for a segment that is listed but not there yet.
bool isWithheldSegment(const std::string& line) {
  return line.starts_with('#') && line.find(kSegmentTag, 1) != std::string::npos;
}

}  // namespace

bool HlsPlaylist::isPlaylist(const std::string& text) { return withoutByteOrderMark(text).starts_with(kHeader); }

HlsPlaylist HlsPlaylist::parse(const std::string& text, const std::string& address) {
  HlsPlaylist playlist;
  const auto lines = linesOf(withoutByteOrderMark(text));
  constexpr double kNoSegmentLine = -1;  // no EXTINF line waits for its address
  double pendingDuration = kNoSegmentLine;
  bool breakPending = false;
  bool withheld = false;
  for (size_t index = 0; index < lines.size(); ++index) {
    const std::string& line = lines[index];
    if (line.starts_with(kStreamInf)) {
      // A stream's address is the line right after its stream-info line.
      if (index + 1 >= lines.size() || !isUri(lines[index + 1])) continue;
      const HlsAttributeList attributes(std::string_view(line).substr(kStreamInf.size()));
      playlist.variants_.push_back({attributes.decimalInteger("BANDWIDTH").value_or(0),
                                    UrlReference::absolute(lines[++index], address), attributes.value("AUDIO").value_or("")});
    } else if (line.starts_with(kMedia)) {
      const HlsAttributeList attributes(std::string_view(line).substr(kMedia.size()));
      const auto group = attributes.value("GROUP-ID");
      if (attributes.value("TYPE") != "AUDIO" || !group || group->empty()) continue;
      const auto uri = attributes.value("URI").value_or("");
      playlist.renditions_.push_back(
          {*group, uri.empty() ? std::string() : UrlReference::absolute(uri, address), attributes.value("DEFAULT") == "YES"});
    } else if (const auto duration = segmentDuration(line)) {
      pendingDuration = *duration;
    } else if (line.starts_with(kDiscontinuity)) {
      breakPending = true;
    } else if (line.starts_with(kEndList)) {
      playlist.ended_ = true;
    } else if (isWithheldSegment(line)) {
      withheld = true;
    } else if (isUri(line) && pendingDuration != kNoSegmentLine) {
      playlist.segments_.push_back({pendingDuration, UrlReference::absolute(line, address)});
      if (!withheld) playlist.availableLength_ += pendingDuration;
      // A break before the first segment changes nothing: there is no earlier timeline.
      playlist.discontinuity_ = playlist.discontinuity_ || (breakPending && playlist.segments_.size() > 1);
      pendingDuration = kNoSegmentLine;
      breakPending = false;
    }
  }
  return playlist;
}

std::optional<HlsPlaylist::Variant> HlsPlaylist::bestVariant() const {
  if (variants_.empty()) return std::nullopt;
  const Variant* best = &variants_.front();
  for (const auto& variant : variants_) {
    if (variant.bandwidth > best->bandwidth) best = &variant;
  }
  return *best;
}

std::optional<std::string> HlsPlaylist::soundOf(const Variant& variant) const {
  if (variant.soundGroup.empty()) return std::nullopt;
  const SoundRendition* chosen = nullptr;
  for (const auto& rendition : renditions_) {
    if (rendition.group != variant.soundGroup) continue;
    if (rendition.isDefault) {
      chosen = &rendition;
      break;
    }
    if (!chosen && !rendition.address.empty()) chosen = &rendition;
  }
  if (!chosen || chosen->address.empty()) return std::nullopt;
  return chosen->address;
}

HlsPlaylist::Position HlsPlaylist::positionOf(double seconds) const {
  Position position;
  for (size_t index = 0; index < segments_.size(); ++index) {
    const double end = position.start + segments_[index].duration;
    position.segment = index;
    if (seconds < end || index + 1 == segments_.size()) return position;
    position.start = end;
  }
  return position;
}

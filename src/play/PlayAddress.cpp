/*
 * Static helpers for the player's addresses. One picks a stream URL from an episode's play_urls
 * object by the stored definition preference. Others map definition keys to display names and map
 * titles back to keys. The last two build the address of a cached episode, either as an mp4 file
 * path or as a playlist URL on the loopback server.
 */
#include "play/PlayAddress.h"

#include <array>
#include <utility>

#include "core/util/CommonFunction.h"
#include "download/CacheFolder.h"
#include "download/DownloadControl.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/net/PercentEncoding.h"

namespace {

// The only three keys that have a display name; definitionName searches them in order.
constexpr std::array<std::pair<const char*, const char*>, 3> kDefinitionNames = {{
    {"320", "流畅"},
    {"720", "高清"},
    {"1080", "原画"},
}};

}  // namespace

std::optional<PlayAddress::Choice> PlayAddress::chooseDefinition(const Value& playUrls) {
  if (!playUrls.is_object() || playUrls.empty()) return std::nullopt;
  const auto defaults = NSUserDefaults::standardUserDefaults();
  auto wanted = defaults->stringForKey(kDefinitionKey);
  if (!wanted) {
    // When no preference is stored, the default is written, so later reads, such as
    // switchDefinition's comparison, see a stored key.
    defaults->setObject(kDefaultDefinition, kDefinitionKey);
    defaults->synchronize();
    wanted = kDefaultDefinition;
  }
  const auto entry = playUrls.find(*wanted);
  // On a match, the entry's value, rendered by describe, becomes the URL.
  if (entry != playUrls.end()) return Choice{*wanted, describe(*entry)};
  // The user's definition stays as it was for the next episode that has it.
  return Choice{playUrls.begin().key(), describe(playUrls.begin().value())};
}

std::optional<std::string> PlayAddress::definitionName(const std::string& key) {
  for (const auto& [knownKey, name] : kDefinitionNames) {
    if (key == knownKey) return name;
  }
  return std::nullopt;
}

std::string PlayAddress::definitionTitle(const std::string& key) { return definitionName(key).value_or(key); }

std::optional<std::string> PlayAddress::definitionKey(const std::string& title, const Value& playUrls) {
  if (!playUrls.is_object()) return std::nullopt;
  for (const auto& [key, url] : playUrls.items()) {
    // Each key is mapped to its title before comparing, so a named key matches its name and any
    // other key matches itself. The first key in the table's order wins.
    if (definitionTitle(key) == title) return key;
  }
  return std::nullopt;
}

std::optional<std::string> PlayAddress::cachedMp4(const std::string& site, const std::string& videoid,
                                                  uint64_t number, bool completed) {
  const auto folder = DownloadControl::videoDocFilePathForSite(site, videoid, CommonFunction::episodeNumberText(number));
  // With no folder there is no path, and the caller falls back to an empty address.
  if (!folder) return std::nullopt;
  const auto key = CommonFunction::m3u8MD5(Value(videoid), Value(site), Value(CommonFunction::episodeNumberText(number)));
  const auto path = CacheFolder::mp4Path(*folder, key).string();
  // An incomplete download keeps the suffix appended after the full path.
  return completed ? path : path + ".download.mp4";
}

std::string PlayAddress::cachedPlaylist(const std::string& site, const std::string& videoid, uint64_t number) {
  const auto segment = PercentEncoding::encodePathSegment;
  // Only the site and videoid are percent-encoded; the episode number text and the playlist file
  // name are inserted as they are.
  return format("%@/%@/%@/%@/%@", CacheFolder::loopbackBase(), segment(site), segment(videoid), CommonFunction::episodeNumberText(number),
                CacheFolder::kPlaylistFile);
}

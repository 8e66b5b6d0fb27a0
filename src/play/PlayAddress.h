#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class VideoPlay;
class VideoInfo;
class SiteInfo;

// The addresses the player plays: an episode's stream by definition and the two forms of a cached
// episode (a sniffed one goes through StreamResolution, as the detail screen's caching does).
class PlayAddress {
 public:
  static constexpr const char* kDefinitionKey = "playDefinition";
  static constexpr const char* kDefaultDefinition = "720";

  struct Choice {
    std::string key;
    std::string url;
  };
  // The entry of the user's definition (writing "720" when the user has none), else the table's
  // first; nothing for an absent or empty table.
  static std::optional<Choice> chooseDefinition(const Value& playUrls);
  // "流畅", "高清", "原画" for "320", "720", "1080"; nothing for another key. And back.
  static std::optional<std::string> definitionName(const std::string& key);
  // A choice's title: the key's name, else the key itself, so that every key can be chosen.
  static std::string definitionTitle(const std::string& key);
  // The key of the table that a choice's title stands for; nothing when the table has none.
  static std::optional<std::string> definitionKey(const std::string& title, const Value& playUrls);

  // The cached mp4's path: the episode's folder, the video key, ".mp4", and ".download.mp4" while
  // it is still being written. Nothing when the folder's names are unsafe.
  static std::optional<std::string> cachedMp4(const std::string& site, const std::string& videoid, uint64_t number,
                                              bool completed);
  // The local playlist on the loopback server, its folder names percent-encoded.
  static std::string cachedPlaylist(const std::string& site, const std::string& videoid, uint64_t number);
};

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/BaseModel.h"
#include "platform/foundation/Value.h"

// One episode of a source.
class VideoPlay : public BaseModel<VideoPlay> {
 public:
  static const std::vector<ModelProperty<VideoPlay>>& properties();

  std::optional<std::string> vid;  // "id"
  std::optional<std::string> title;
  uint64_t number = 0;
  // Stream address (playlist or mp4 file); the player puts the loopback playlist here for a
  // cached episode.
  std::optional<std::string> m3u8;
  std::optional<std::string> vodurl;  // the episode's page on the source site
  uint64_t playMethod = 0;            // "vod_method"
  uint64_t downloadMethod = 0;        // "allow_download"
  bool isMp4 = false;
  bool allow_mp4download = false;
  Value play_urls;  // stream address per definition ("320", "720", "1080"); null when none
};

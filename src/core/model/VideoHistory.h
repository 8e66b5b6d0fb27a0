#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/BaseModel.h"

// A watch-history entry as stored in "History.plist" (keys are the property names).
class VideoHistory : public BaseModel<VideoHistory> {
 public:
  static const std::vector<ModelProperty<VideoHistory>>& properties();

  std::optional<std::string> m3u8Md5;  // video key of the episode
  std::optional<std::string> movieid;
  std::optional<std::string> movieTitle;
  std::optional<std::string> site;
  std::optional<std::string> numberTitle;
  std::optional<int64_t> number;
  std::optional<std::string> m3u8Url;
  std::optional<std::string> playUrl;
  std::optional<std::string> date;  // "yyyy-MM-dd HH:mm:ss"
  bool isLocal = false;             // played from the cache
  bool isPage = false;
  bool isMp4 = false;
  float playtime = 0;  // position reached, in seconds
};

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/BaseModel.h"

// A cached episode as the download database and the local library see it.
class VideoCached : public BaseModel<VideoCached> {
 public:
  static const std::vector<ModelProperty<VideoCached>>& properties();

  std::optional<std::string> videoid;  // title id
  std::optional<std::string> videoTitle;
  std::optional<std::string> number;  // episode number, as text
  std::optional<std::string> numberTitle;
  std::optional<std::string> site;
  std::optional<std::string> m3u8Url;     // stream address (playlist or mp4 file)
  std::optional<std::string> playUrl;     // source page address
  std::optional<std::string> m3u8UrlMd5;  // video key
  std::optional<int64_t> status;          // 0 unfinished, 1 finished
  std::optional<int64_t> filesize;        // bytes; estimated for an unfinished HLS episode
  std::optional<int64_t> completedsize;   // bytes cached so far
  bool isDownloading = false;
  std::optional<std::string> lastUpdateTime;
  bool completed = false;
  bool isWaiting = false;
  bool isMp4 = false;  // "VIDEO_IS_MP4", the database column
};

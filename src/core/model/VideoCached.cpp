/*
 * Every property but isMp4 uses its own name as its key. isMp4 reads the column "VIDEO_IS_MP4" but
 * is written by toDictionary as "isMp4". status, filesize and completedsize are optional, so a row
 * without them stays nil and is left out of the dictionary instead of being written as 0.
 */
#include "core/model/VideoCached.h"

const std::vector<ModelProperty<VideoCached>>& VideoCached::properties() {
  static const std::vector<ModelProperty<VideoCached>> table{
      {"videoid", &VideoCached::videoid},
      {"videoTitle", &VideoCached::videoTitle},
      {"number", &VideoCached::number},
      {"numberTitle", &VideoCached::numberTitle},
      {"site", &VideoCached::site},
      {"m3u8Url", &VideoCached::m3u8Url},
      {"playUrl", &VideoCached::playUrl},
      {"m3u8UrlMd5", &VideoCached::m3u8UrlMd5},
      {"status", &VideoCached::status},
      {"filesize", &VideoCached::filesize},
      {"completedsize", &VideoCached::completedsize},
      {"isDownloading", &VideoCached::isDownloading},
      {"lastUpdateTime", &VideoCached::lastUpdateTime},
      {"completed", &VideoCached::completed},
      {"isWaiting", &VideoCached::isWaiting},
      {"isMp4", "VIDEO_IS_MP4", &VideoCached::isMp4},
  };
  return table;
}

/*
 * Each key is the property name. number is an optional integer, so a numeric text in the file is
 * converted through integerValue. isLocal, isPage and isMp4 take booleans, numbers or texts
 * through boolValue, and playtime takes the same kinds as a float.
 */
#include "core/model/VideoHistory.h"

const std::vector<ModelProperty<VideoHistory>>& VideoHistory::properties() {
  static const std::vector<ModelProperty<VideoHistory>> table{
      {"m3u8Md5", &VideoHistory::m3u8Md5},
      {"movieid", &VideoHistory::movieid},
      {"movieTitle", &VideoHistory::movieTitle},
      {"site", &VideoHistory::site},
      {"numberTitle", &VideoHistory::numberTitle},
      {"number", &VideoHistory::number},
      {"m3u8Url", &VideoHistory::m3u8Url},
      {"playUrl", &VideoHistory::playUrl},
      {"date", &VideoHistory::date},
      {"isLocal", &VideoHistory::isLocal},
      {"isPage", &VideoHistory::isPage},
      {"isMp4", &VideoHistory::isMp4},
      {"playtime", &VideoHistory::playtime},
  };
  return table;
}

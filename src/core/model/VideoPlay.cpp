/*
 * Lists the members that BaseModel<VideoPlay> maps, each under its own name; vid, playMethod and
 * downloadMethod also carry the second key that their header comments name.
 */
#include "core/model/VideoPlay.h"

const std::vector<ModelProperty<VideoPlay>>& VideoPlay::properties() {
  // Built once, on the first call, as a function-local static, so every caller shares one table.
  static const std::vector<ModelProperty<VideoPlay>> table{
      {"vid", "id", &VideoPlay::vid},
      {"title", &VideoPlay::title},
      {"number", &VideoPlay::number},
      {"m3u8", &VideoPlay::m3u8},
      {"vodurl", &VideoPlay::vodurl},
      {"playMethod", "vod_method", &VideoPlay::playMethod},
      {"downloadMethod", "allow_download", &VideoPlay::downloadMethod},
      {"isMp4", &VideoPlay::isMp4},
      {"allow_mp4download", &VideoPlay::allow_mp4download},
      {"play_urls", &VideoPlay::play_urls},
  };
  return table;
}

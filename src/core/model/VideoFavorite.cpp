/*
 * toDictionary writes by property name. A value read into videoId from "vid" is therefore written
 * as "videoId", and reading that back puts it into vid; tags and tagStr swap the same way.
 */
#include "core/model/VideoFavorite.h"

const std::vector<ModelProperty<VideoFavorite>>& VideoFavorite::properties() {
  static const std::vector<ModelProperty<VideoFavorite>> table{
      {"videoId", "vid", &VideoFavorite::videoId},
      {"vid", "videoId", &VideoFavorite::vid},
      {"title", &VideoFavorite::title},
      {"year", &VideoFavorite::year},
      {"poster", &VideoFavorite::poster},
      {"rating", &VideoFavorite::rating},
      {"rating_count", &VideoFavorite::rating_count},
      {"tags", "tagStr", &VideoFavorite::tags},
      {"tagStr", "tags", &VideoFavorite::tagStr},
  };
  return table;
}

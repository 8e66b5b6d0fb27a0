#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/model/BaseModel.h"

// A favourite title as stored in "Favorite.plist". Two pairs of keys are swapped on reading: built
// from a title's dictionary the id lands in `videoId` and the tags in `tags`, which is how the
// file stores them; built back from the file they land in `vid` and `tagStr`. Stored files rely on
// this, so the swap stays.
class VideoFavorite : public BaseModel<VideoFavorite> {
 public:
  static const std::vector<ModelProperty<VideoFavorite>>& properties();

  std::optional<std::string> videoId;  // read from "vid"
  std::optional<std::string> vid;      // read from "videoId"
  std::optional<std::string> title;
  std::optional<std::string> year;
  std::optional<std::string> poster;
  std::optional<std::string> rating;
  std::optional<std::string> rating_count;
  std::optional<std::string> tags;    // read from "tagStr"
  std::optional<std::string> tagStr;  // read from "tags"
};

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/BaseModel.h"

// A title with its facts, rating and share texts.
class VideoInfo : public BaseModel<VideoInfo> {
 public:
  static const std::vector<ModelProperty<VideoInfo>>& properties();

  std::optional<std::string> vid;    // "id"
  std::optional<std::string> vtype;  // "type"
  std::optional<std::string> title;
  std::optional<std::string> en_title;
  std::optional<std::string> director;
  std::optional<std::string> performer;  // "actor"
  std::optional<std::string> genres;
  std::optional<std::string> alias;  // "alias_title"
  std::optional<std::string> poster;
  std::optional<std::string> intro;
  std::optional<std::string> tagStr;  // "tags"
  std::optional<std::string> year;
  std::optional<std::string> area;
  bool isfinish = false;
  std::optional<std::string> rating;  // 0 to 10
  std::optional<std::string> rating_count;
  std::optional<std::string> submovie_count;
  std::optional<std::string> releaseDate;  // "release_date"
  std::optional<std::string> releaseArea;  // "release_area"
  bool updated = false;                    // still getting new episodes
  int64_t total = 0;                       // total episode count
  int64_t updated_to = 0;                  // number of the latest episode
  bool comment_force = false;              // the detail screen forces its rating prompt
  std::optional<std::string> share_url;
  std::optional<std::string> sharewords_weixin_session;
  std::optional<std::string> sharewords_weixin_timeline;
};

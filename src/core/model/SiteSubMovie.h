#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/model/BaseModel.h"
#include "core/model/VideoPlay.h"

// One episode group of a source: the episodes from `min` to `max`.
class SiteSubMovie : public BaseModel<SiteSubMovie> {
 public:
  static const std::vector<ModelProperty<SiteSubMovie>>& properties();

  int64_t min = 0;
  int64_t max = 0;
  std::vector<std::shared_ptr<VideoPlay>> subMovies;  // "submovies"
};

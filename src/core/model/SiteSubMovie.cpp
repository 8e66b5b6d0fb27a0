/*
 * The episode list is read from the lowercase "submovies" key. Each dictionary in it becomes a
 * VideoPlay record, and other elements are skipped.
 */
#include "core/model/SiteSubMovie.h"

const std::vector<ModelProperty<SiteSubMovie>>& SiteSubMovie::properties() {
  static const std::vector<ModelProperty<SiteSubMovie>> table{
      {"min", &SiteSubMovie::min},
      {"max", &SiteSubMovie::max},
      {"subMovies", "submovies", &SiteSubMovie::subMovies},
  };
  return table;
}

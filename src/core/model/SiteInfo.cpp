/*
 * The property names are "excute_js" and "excute_ua", so both reading and toDictionary use those
 * keys, not the member names. siteSubMovies turns each dictionary in its array into a SiteSubMovie
 * record.
 */
#include "core/model/SiteInfo.h"

const std::vector<ModelProperty<SiteInfo>>& SiteInfo::properties() {
  static const std::vector<ModelProperty<SiteInfo>> table{
      {"site", &SiteInfo::site},
      {"title", &SiteInfo::title},
      {"logo", &SiteInfo::logo},
      {"excute_js", &SiteInfo::execute_js},
      {"excute_ua", &SiteInfo::execute_ua},
      {"skip", &SiteInfo::skip},
      {"redirect", &SiteInfo::redirect},
      {"redirectUrl", &SiteInfo::redirectUrl},
      {"siteSubMovies", &SiteInfo::siteSubMovies},
  };
  return table;
}

/*
 * Seven properties read renamed backend keys: id, type, actor, alias_title, tags, release_date and
 * release_area. toDictionary writes the property names instead, so its keys differ from the
 * backend's. rating, year and the counts are texts, so a numeric entry becomes its describe text.
 * total and updated_to are integers that stay 0 when missing or when their value does not convert.
 */
#include "core/model/VideoInfo.h"

const std::vector<ModelProperty<VideoInfo>>& VideoInfo::properties() {
  static const std::vector<ModelProperty<VideoInfo>> table{
      {"vid", "id", &VideoInfo::vid},
      {"vtype", "type", &VideoInfo::vtype},
      {"title", &VideoInfo::title},
      {"en_title", &VideoInfo::en_title},
      {"director", &VideoInfo::director},
      {"performer", "actor", &VideoInfo::performer},
      {"genres", &VideoInfo::genres},
      {"alias", "alias_title", &VideoInfo::alias},
      {"poster", &VideoInfo::poster},
      {"intro", &VideoInfo::intro},
      {"tagStr", "tags", &VideoInfo::tagStr},
      {"year", &VideoInfo::year},
      {"area", &VideoInfo::area},
      {"isfinish", &VideoInfo::isfinish},
      {"rating", &VideoInfo::rating},
      {"rating_count", &VideoInfo::rating_count},
      {"submovie_count", &VideoInfo::submovie_count},
      {"releaseDate", "release_date", &VideoInfo::releaseDate},
      {"releaseArea", "release_area", &VideoInfo::releaseArea},
      {"updated", &VideoInfo::updated},
      {"total", &VideoInfo::total},
      {"updated_to", &VideoInfo::updated_to},
      {"comment_force", &VideoInfo::comment_force},
      {"share_url", &VideoInfo::share_url},
      {"sharewords_weixin_session", &VideoInfo::sharewords_weixin_session},
      {"sharewords_weixin_timeline", &VideoInfo::sharewords_weixin_timeline},
  };
  return table;
}

#include "support/CachingEpisodeRow.h"

#include "core/store/SqliteHandle.h"
#include "core/util/CommonFunction.h"

bool CachingEpisodeRow::insert() const {
  if (!SqliteHandle::initDatabase()) return false;
  VideoCached caching;
  caching.videoid = videoid;
  caching.site = site;
  caching.number = number;
  return SqliteHandle::cachedVideo(caching) &&
         SqliteHandle::cachedTs({segmentAddress}, CommonFunction::m3u8MD5(videoid, site, number));
}

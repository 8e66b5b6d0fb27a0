/*
 * Turns an episode play into a history record and stores or finds it in kFile. videoKey() combines
 * the video id, site and episode-number text through CommonFunction::m3u8MD5 into the record's
 * "m3u8Md5". sameEntry() matches records on that key together with "isLocal", so a local play and
 * an online play of one episode keep separate records. add() builds the record and hands
 * PListHandle the matcher; query() returns the first matching array element.
 */
#include "play/WatchHistory.h"

#include <cmath>

#include "core/model/SiteInfo.h"
#include "core/model/VideoInfo.h"
#include "core/model/VideoPlay.h"
#include "core/store/PListHandle.h"
#include "core/util/CommonFunction.h"
#include "play/PlayAddress.h"
#include "platform/foundation/NSDate.h"

namespace {

// Elements that are not objects never match, so a malformed array entry is skipped rather than
// read.
bool sameEntry(const Value& record, const std::string& videoKey, bool isLocal) {
  return record.is_object() && describe(valueForKey(record, "m3u8Md5")) == videoKey &&
         boolValue(valueForKey(record, "isLocal")) == isLocal;
}

}  // namespace

std::string WatchHistory::videoKey(const VideoInfo& videoInfo, const SiteInfo& siteInfo, const VideoPlay& videoPlay) {
  return CommonFunction::m3u8MD5(Value(videoInfo.vid.value_or("")), Value(siteInfo.site.value_or("")),
                                 Value(CommonFunction::episodeNumberText(videoPlay.number)));
}

float WatchHistory::playtime(double position, double movieLength) {
  const auto at = static_cast<float>(position);
  // The float conversion comes first, so a double too large for float becomes infinity and also
  // gives 0. With length 3000, position 2950 leaves 50 < 60 and resumes at 0, while 2900 leaves
  // 100 and resumes at 2900.
  if (!std::isfinite(at) || !std::isfinite(movieLength) || movieLength - at < kWatchedMargin) return 0;
  return at;
}

Value WatchHistory::record(const Play& play) {
  // A value the episode lacks is stored as an empty text.
  Value entry = Value::object();
  entry["m3u8Md5"] = videoKey(play.videoInfo, play.siteInfo, play.videoPlay);
  entry["movieid"] = play.videoInfo.vid.value_or("");
  entry["movieTitle"] = play.videoInfo.title.value_or("");
  entry["site"] = play.siteInfo.site.value_or("");
  entry["numberTitle"] = play.videoPlay.title.value_or("");
  entry["number"] = static_cast<int64_t>(play.videoPlay.number);
  entry["m3u8Url"] = play.playedUrl;
  entry["playUrl"] = play.videoPlay.vodurl.value_or("");
  entry["isLocal"] = play.isLocal;
  entry["isMp4"] = play.videoPlay.isMp4;
  entry["date"] = NSDate::localText(NSDate::now());
  entry["playtime"] = static_cast<double>(playtime(play.position, play.movieLength));
  return entry;
}

void WatchHistory::add(const Play& play) {
  const auto entry = record(play);
  // The key is read back from the built record, so matching uses exactly the text that is stored.
  const auto key = describe(entry["m3u8Md5"]);
  PListHandle::addObjectToArray(kFile, entry, [&](const Value& element, size_t) {
    return sameEntry(element, key, play.isLocal);
  });
}

std::optional<Value> WatchHistory::query(const std::string& videoKey, bool isLocal) {
  const auto all = PListHandle::getAllValues(kFile, -1);
  // A missing result, or a root that is not an array, counts as no record.
  if (!all || !all->is_array()) return std::nullopt;
  for (const auto& element : *all) {
    if (sameEntry(element, videoKey, isLocal)) return element;
  }
  return std::nullopt;
}

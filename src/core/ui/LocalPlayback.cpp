#include "core/ui/LocalPlayback.h"

#include <utility>

#include "core/model/VideoCached.h"
#include "core/model/VideoHistory.h"

namespace {

LocalPlayback make(const std::optional<std::string>& title, const std::optional<std::string>& vid, int64_t number,
                   const std::optional<std::string>& vodurl, const std::optional<std::string>& numberTitle,
                   bool isMp4, const std::optional<std::string>& site, bool localCompleted) {
  PlayerVisit visit;
  visit.videoInfo = std::make_shared<VideoInfo>();
  visit.videoInfo->title = title;
  visit.videoInfo->vid = vid;
  visit.videoPlay = std::make_shared<VideoPlay>();
  visit.videoPlay->number = static_cast<uint64_t>(number);
  visit.videoPlay->vodurl = vodurl;
  visit.videoPlay->title = numberTitle;
  visit.videoPlay->isMp4 = isMp4;
  visit.siteInfo = std::make_shared<SiteInfo>();
  visit.siteInfo->site = site;
  visit.isLocal = true;
  visit.localCompleted = localCompleted;
  return LocalPlayback{std::move(visit)};
}

}  // namespace

LocalPlayback LocalPlayback::fromCached(const VideoCached& video) {
  const int64_t number = video.number ? integerValue(Value(*video.number)) : 0;
  return make(video.videoTitle, video.videoid, number, video.playUrl, video.numberTitle, video.isMp4, video.site,
              video.completed);
}

LocalPlayback LocalPlayback::fromHistory(const VideoHistory& entry, bool localCompleted) {
  return make(entry.movieTitle, entry.movieid, entry.number.value_or(0), entry.playUrl, entry.numberTitle,
              entry.isMp4, entry.site, localCompleted);
}

void LocalPlayback::handTo(PlayerInput& player) const {
  player.setVideoInfo(visit.videoInfo);
  player.setSiteInfo(visit.siteInfo);
  player.setVideoPlay(visit.videoPlay);
  player.setIsLocal(visit.isLocal);
  player.setLocalCompleted(visit.localCompleted);
}

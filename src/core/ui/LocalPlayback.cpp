#include "core/ui/LocalPlayback.h"

#include "core/model/VideoCached.h"
#include "core/model/VideoHistory.h"

namespace {

LocalPlayback make(const std::optional<std::string>& title, const std::optional<std::string>& vid, int64_t number,
                   const std::optional<std::string>& vodurl, const std::optional<std::string>& numberTitle,
                   bool isMp4, const std::optional<std::string>& site, bool localCompleted) {
  LocalPlayback playback;
  playback.videoInfo = std::make_shared<VideoInfo>();
  playback.videoInfo->title = title;
  playback.videoInfo->vid = vid;
  playback.videoPlay = std::make_shared<VideoPlay>();
  playback.videoPlay->number = static_cast<uint64_t>(number);
  playback.videoPlay->vodurl = vodurl;
  playback.videoPlay->title = numberTitle;
  playback.videoPlay->isMp4 = isMp4;
  playback.siteInfo = std::make_shared<SiteInfo>();
  playback.siteInfo->site = site;
  playback.localCompleted = localCompleted;
  return playback;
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
  player.setVideoInfo(videoInfo);
  player.setSiteInfo(siteInfo);
  player.setVideoPlay(videoPlay);
  player.setIsLocal(true);
  player.setLocalCompleted(localCompleted);
}

#pragma once

#include <memory>

#include "core/model/SiteInfo.h"
#include "core/model/VideoInfo.h"
#include "core/model/VideoPlay.h"
#include "core/ui/PlayerInput.h"

class VideoCached;
class VideoHistory;

// A cached episode as the player is asked to play it: only the fields a cached copy needs, and
// whether the copy is complete (when not, the player follows it while it is still caching).
struct LocalPlayback {
  std::shared_ptr<VideoInfo> videoInfo;
  std::shared_ptr<VideoPlay> videoPlay;
  std::shared_ptr<SiteInfo> siteInfo;
  bool localCompleted = false;

  static LocalPlayback fromCached(const VideoCached& video);
  static LocalPlayback fromHistory(const VideoHistory& entry, bool localCompleted);

  void handTo(PlayerInput& player) const;
};

#pragma once

#include <memory>

#include "core/model/SiteInfo.h"
#include "core/model/VideoInfo.h"
#include "core/model/VideoPlay.h"
#include "core/ui/PlayerInput.h"
#include "core/ui/PlayerVisit.h"

class VideoCached;
class VideoHistory;

// A cached episode as the player is asked to play it: a local visit with only the fields a cached
// copy needs, and whether the copy is complete (when not, the player follows it while it is still
// caching).
struct LocalPlayback {
  PlayerVisit visit;

  static LocalPlayback fromCached(const VideoCached& video);
  static LocalPlayback fromHistory(const VideoHistory& entry, bool localCompleted);

  void handTo(PlayerInput& player) const;
};

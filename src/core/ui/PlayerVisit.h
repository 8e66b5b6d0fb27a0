#pragma once

#include <memory>
#include <vector>

class SiteInfo;
class VideoInfo;
class VideoPlay;

// What the player is opened with, as its opener hands it over (PlayerInput): the title, the site
// and the episode, the title's other sources, and for a cached episode that it plays from the cache
// and whether the copy is whole. The screen keeps it until its view loads; its PlaybackSession
// holds it from then on.
struct PlayerVisit {
  std::shared_ptr<VideoInfo> videoInfo;
  std::shared_ptr<SiteInfo> siteInfo;
  std::shared_ptr<VideoPlay> videoPlay;
  std::vector<std::shared_ptr<SiteInfo>> sites;
  bool isLocal = false;
  bool localCompleted = false;
};

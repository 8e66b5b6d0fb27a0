#pragma once

#include <memory>
#include <vector>

class PlayerDelegate;
class SiteInfo;
class VideoInfo;
class VideoPlay;

// What a screen that opens the player hands it before the segue: the title, the site and the
// episode, and for a cached episode that it plays from the cache and whether the copy is whole.
// A screen that offers the title's other sources hands them too, and may ask to hear the close.
class PlayerInput {
 public:
  virtual ~PlayerInput() = default;
  virtual void setVideoInfo(std::shared_ptr<VideoInfo> videoInfo) = 0;
  virtual void setSiteInfo(std::shared_ptr<SiteInfo> siteInfo) = 0;
  virtual void setVideoPlay(std::shared_ptr<VideoPlay> videoPlay) = 0;
  virtual void setIsLocal(bool isLocal) = 0;
  virtual void setLocalCompleted(bool localCompleted) = 0;
  virtual void setSites(std::vector<std::shared_ptr<SiteInfo>> sites) = 0;
  // Held weakly: the opener outlives a presented player only by choice.
  virtual void setDelegate(std::weak_ptr<PlayerDelegate> delegate) = 0;
};

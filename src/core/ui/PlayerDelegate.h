#pragma once

#include <memory>

class VideoInfo;
class SiteInfo;
class VideoPlay;

// What the opener of the player hears once the player's dismissal has completed. Both optional.
class PlayerDelegate {
 public:
  virtual ~PlayerDelegate() = default;
  // The title, the source and the episode last played.
  virtual void playCompleted(const std::shared_ptr<VideoInfo>& /*videoInfo*/, const std::shared_ptr<SiteInfo>& /*site*/,
                             const std::shared_ptr<VideoPlay>& /*vplay*/) {}
  // Right after playCompleted, when the player closed because the user picked another source.
  virtual void playOverChangeSite(const std::shared_ptr<SiteInfo>& /*site*/) {}
};

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/media/VideoFrame.h"
#include "platform/ui/CALayer.h"

class AVQueuePlayer;

inline constexpr const char* AVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";

// The layer that shows a player's pictures. Nothing is drawn: it keeps the last picture that fell
// due (its size and time) for tests and the text dump. It holds its player, as its original did.
class AVPlayerLayer : public CALayer {
 public:
  static std::shared_ptr<AVPlayerLayer> playerLayerWithPlayer(std::shared_ptr<AVQueuePlayer> player);

  const std::shared_ptr<AVQueuePlayer>& player() const { return player_; }
  const std::string& videoGravity() const { return videoGravity_; }
  void setVideoGravity(std::string gravity) { videoGravity_ = std::move(gravity); }

  // The player's last picture; it stays when the item goes.
  std::optional<VideoFrame> lastFrame() const;

 private:
  std::shared_ptr<AVQueuePlayer> player_;
  std::string videoGravity_ = AVLayerVideoGravityResizeAspect;
};

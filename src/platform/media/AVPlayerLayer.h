#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/PictureSurface.h"
#include "platform/media/VideoFrame.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/PixelBuffer.h"
#include "platform/ui/render/WindowPainter.h"

class AVQueuePlayer;

inline constexpr const char* AVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
inline constexpr const char* AVLayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";
inline constexpr const char* AVLayerVideoGravityResize = "AVLayerVideoGravityResize";

// The layer that shows a player's pictures. It gives the player the surface to make them for (its
// bounds in pixels at the scale it was last painted at, fitted by its video gravity, so that a
// picture is drawn at its own pixels; the phone's two pixels a point until it is first painted) and draws the picture due
// over its whole bounds. A picture painted after its time (the paint came late) is dropped: the
// picture drawn before it stays. When the player's picture changes it asks its window to paint again, only
// while it is seen: its view is in a window and neither it nor a view above it is hidden. A layer
// that is never seen gets no pictures made. It holds its player, as its original did. Main thread
// only.
class AVPlayerLayer : public CALayer {
 public:
  static std::shared_ptr<AVPlayerLayer> playerLayerWithPlayer(std::shared_ptr<AVQueuePlayer> player);
  ~AVPlayerLayer() override;

  const std::shared_ptr<AVQueuePlayer>& player() const { return player_; }
  const std::string& videoGravity() const { return videoGravity_; }
  void setVideoGravity(std::string gravity) { videoGravity_ = std::move(gravity); }

  // The player's last picture's size and time; it stays when the item goes.
  std::optional<VideoFrame> lastFrame() const;
  // What pictures are made for: the bounds at the painted scale, fitted by the gravity (an
  // unknown gravity fits by aspect).
  PictureSurface surface() const;

  void drawInContext(CGContext& context) override;

 private:
  bool isSeen() const;
  void pictureChanged();

  std::shared_ptr<AVQueuePlayer> player_;
  std::string videoGravity_ = AVLayerVideoGravityResizeAspect;
  uint64_t pictureObserver_ = 0;
  double paintedScale_ = WindowPainter::kDefaultScale;
  std::shared_ptr<const PixelBuffer> lastDrawn_;
};

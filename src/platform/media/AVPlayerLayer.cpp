#include "platform/media/AVPlayerLayer.h"

#include "platform/media/AVQueuePlayer.h"

std::shared_ptr<AVPlayerLayer> AVPlayerLayer::playerLayerWithPlayer(std::shared_ptr<AVQueuePlayer> player) {
  auto layer = std::make_shared<AVPlayerLayer>();
  layer->player_ = std::move(player);
  return layer;
}

std::optional<VideoFrame> AVPlayerLayer::lastFrame() const { return player_ ? player_->lastFrame() : std::nullopt; }

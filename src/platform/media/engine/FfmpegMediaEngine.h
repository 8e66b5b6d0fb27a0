#pragma once

#include "platform/media/MediaEngine.h"

// The real engine: items open, demux and decode their streams with FFmpeg on worker threads.
class FfmpegMediaEngine : public MediaEngine {
 public:
  // Quiets FFmpeg's own log to its errors.
  FfmpegMediaEngine();
  std::shared_ptr<AVPlayerItem> makeItem(const MediaURL& url) override;
};

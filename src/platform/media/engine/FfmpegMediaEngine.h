#pragma once

#include <memory>

#include "platform/media/MediaEngine.h"

class AudioSink;

// The real engine: items open, demux and decode their streams with FFmpeg on worker threads, and
// the item being played plays its sound into the sink chosen when the engine is made.
class FfmpegMediaEngine : public MediaEngine {
 public:
  // Quiets FFmpeg's own log to its errors and opens the sound's sink (AudioSink::open()).
  FfmpegMediaEngine();
  std::shared_ptr<AVPlayerItem> makeItem(const MediaURL& url) override;

 private:
  std::shared_ptr<AudioSink> sink_;
};

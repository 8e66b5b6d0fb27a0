/*
 * Makes FFmpeg-backed player items that all share the one sink opened when the engine is made,
 * with FFmpeg logging only errors.
 */
#include "platform/media/engine/FfmpegMediaEngine.h"

#include "platform/media/engine/AudioSink.h"
#include "platform/media/engine/FfmpegPlayerItem.h"

extern "C" {
#include <libavutil/log.h>
}

FfmpegMediaEngine::FfmpegMediaEngine() : sink_(AudioSink::open()) { av_log_set_level(AV_LOG_ERROR); }

std::shared_ptr<AVPlayerItem> FfmpegMediaEngine::makeItem(const MediaURL& url) {
  return FfmpegPlayerItem::make(url, sink_);
}

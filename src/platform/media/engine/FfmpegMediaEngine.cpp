#include "platform/media/engine/FfmpegMediaEngine.h"

#include "platform/media/engine/FfmpegPlayerItem.h"

extern "C" {
#include <libavutil/log.h>
}

FfmpegMediaEngine::FfmpegMediaEngine() { av_log_set_level(AV_LOG_ERROR); }

std::shared_ptr<AVPlayerItem> FfmpegMediaEngine::makeItem(const MediaURL& url) { return FfmpegPlayerItem::make(url); }

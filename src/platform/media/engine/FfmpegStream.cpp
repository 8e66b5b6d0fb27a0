#include "platform/media/engine/FfmpegStream.h"

#include <cmath>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

namespace {

std::string errorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

int interruptCallback(void* opaque) {
  const auto& interrupted = *static_cast<std::function<bool()>*>(opaque);
  return interrupted && interrupted() ? 1 : 0;
}

}  // namespace

std::unique_ptr<FfmpegStream> FfmpegStream::open(const std::string& address, std::function<bool()> interrupted,
                                                 std::string& error) {
  std::unique_ptr<FfmpegStream> stream(new FfmpegStream());
  stream->interrupted_ = std::move(interrupted);
  if (!stream->openInput(address, error) || !stream->openDecoder(error)) return nullptr;
  return stream;
}

FfmpegStream::~FfmpegStream() {
  av_frame_free(&picture_);
  av_packet_free(&packet_);
  avcodec_free_context(&codec_);
  avformat_close_input(&format_);
}

bool FfmpegStream::openInput(const std::string& address, std::string& error) {
  format_ = avformat_alloc_context();
  if (!format_) {
    error = "out of memory";
    return false;
  }
  format_->interrupt_callback = {&interruptCallback, &interrupted_};
  AVDictionary* options = nullptr;
  // A playlist still being written plays from its first segment, not near its live edge.
  av_dict_set(&options, "live_start_index", "0", 0);
  // A network read silent for 10 s fails, as the app's own requests do.
  av_dict_set(&options, "rw_timeout", "10000000", 0);
  const int opened = avformat_open_input(&format_, address.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) {
    error = "cannot open " + address + ": " + errorText(opened);
    return false;  // avformat_open_input freed the context
  }
  const int found = avformat_find_stream_info(format_, nullptr);
  if (found < 0) {
    error = "cannot read " + address + ": " + errorText(found);
    return false;
  }
  duration_ = format_->duration == AV_NOPTS_VALUE ? std::numeric_limits<double>::quiet_NaN()
                                                  : static_cast<double>(format_->duration) / AV_TIME_BASE;
  return true;
}

bool FfmpegStream::openDecoder(std::string& error) {
  const AVCodec* decoder = nullptr;
  videoStream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (videoStream_ < 0 || !decoder) {
    error = "no video stream";
    return false;
  }
  for (unsigned index = 0; index < format_->nb_streams; ++index) {
    if (static_cast<int>(index) != videoStream_) format_->streams[index]->discard = AVDISCARD_ALL;
  }
  const AVStream* video = format_->streams[videoStream_];
  timeBase_ = av_q2d(video->time_base);
  // Times count from the first picture: sound often starts a little earlier.
  if (video->start_time != AV_NOPTS_VALUE) {
    startTime_ = video->start_time * timeBase_;
  } else if (format_->start_time != AV_NOPTS_VALUE) {
    startTime_ = static_cast<double>(format_->start_time) / AV_TIME_BASE;
  }
  if (video->avg_frame_rate.num > 0 && video->avg_frame_rate.den > 0) frameDuration_ = 1 / av_q2d(video->avg_frame_rate);

  codec_ = avcodec_alloc_context3(decoder);
  packet_ = av_packet_alloc();
  picture_ = av_frame_alloc();
  if (!codec_ || !packet_ || !picture_) {
    error = "out of memory";
    return false;
  }
  int status = avcodec_parameters_to_context(codec_, video->codecpar);
  // One decoding thread: the pictures are small and a player runs beside other work.
  codec_->thread_count = 1;
  if (status >= 0) status = avcodec_open2(codec_, decoder, nullptr);
  if (status < 0) {
    error = "cannot decode the video: " + errorText(status);
    return false;
  }
  return true;
}

FfmpegStream::Result FfmpegStream::next(VideoFrame& frame, std::string& error) {
  for (;;) {
    const int received = avcodec_receive_frame(codec_, picture_);
    if (received == 0) {
      const int64_t pts = picture_->best_effort_timestamp;
      const double time = pts == AV_NOPTS_VALUE ? 0 : pts * timeBase_ - startTime_;
      frame = VideoFrame{picture_->width, picture_->height, time};
      av_frame_unref(picture_);
      // Half a picture of slack, so that a picture on the target is kept.
      if (time + frameDuration_ / 2 < skipBefore_) continue;
      skipBefore_ = 0;
      return Result::Frame;
    }
    if (received == AVERROR_EOF) return Result::End;
    // A picture the decoder could not make is dropped; others follow.
    if (received != AVERROR(EAGAIN) && received != AVERROR_INVALIDDATA) {
      error = "decoding failed: " + errorText(received);
      return Result::Error;
    }
    if (drained_) return Result::End;
    if (const auto fed = feed(error); fed == Result::Error) return fed;
  }
}

FfmpegStream::Result FfmpegStream::feed(std::string& error) {
  for (;;) {
    const int read = av_read_frame(format_, packet_);
    if (read == AVERROR_EOF) {
      drained_ = true;
      avcodec_send_packet(codec_, nullptr);
      return Result::End;
    }
    if (read < 0) {
      error = "reading failed: " + errorText(read);
      return Result::Error;
    }
    const bool isVideo = packet_->stream_index == videoStream_;
    // A packet the decoder rejects (damaged data) is skipped like a damaged picture.
    if (isVideo) avcodec_send_packet(codec_, packet_);
    av_packet_unref(packet_);
    if (isVideo) return Result::Frame;
  }
}

bool FfmpegStream::seek(double seconds) {
  const auto target = static_cast<int64_t>(std::llround((seconds + startTime_) * AV_TIME_BASE));
  if (av_seek_frame(format_, -1, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
  avcodec_flush_buffers(codec_);
  drained_ = false;
  skipBefore_ = seconds;
  return true;
}

#include "platform/media/engine/FfmpegStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
}

namespace {

// The sound packet length assumed when the stream does not give its frame size.
constexpr double kSoundPacketSeconds = 1.0 / 50;
// How far short of its stated length an input may end: containers round their lengths.
constexpr double kShortEndSlack = 0.5;

std::string errorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

bool isTooLarge(const AVCodecParameters& video) {
  return static_cast<long long>(video.width) * video.height > FfmpegStream::kMaxPicturePixels;
}

std::string sizeText(const AVCodecParameters& video) {
  return "the pictures are too large: " + std::to_string(video.width) + "x" + std::to_string(video.height);
}

int interruptCallback(void* opaque) {
  const auto& interrupted = *static_cast<std::function<bool()>*>(opaque);
  return interrupted && interrupted() ? 1 : 0;
}

}  // namespace

FfmpegStream::Timeline FfmpegStream::Timeline::of(const HlsPlaylist& playlist, double seconds) {
  Timeline timeline;
  // The playlist's own length of a segment bounds a real jump in time within one timeline.
  double longest = 0;
  for (const auto& segment : playlist.segments()) longest = std::max(longest, segment.duration);
  if (playlist.hasDiscontinuity()) timeline.breakJump = std::max(1.0, 2 * longest);
  // A complete playlist seeks in FFmpeg by its own lines; one still being written cannot.
  if (seconds > 0 && !playlist.isEnded()) {
    const auto position = playlist.positionOf(seconds);
    timeline.startSegment = static_cast<int>(position.segment);
    timeline.offset = position.start;
  }
  return timeline;
}

std::unique_ptr<FfmpegStream> FfmpegStream::open(const std::string& input, const StreamAccess& access,
                                                 const Timeline& timeline, std::function<bool()> interrupted,
                                                 std::string& error) {
  std::unique_ptr<FfmpegStream> stream(new FfmpegStream());
  stream->interrupted_ = std::move(interrupted);
  stream->access_ = access;
  stream->timeline_ = timeline;
  if (!stream->openInput(input, error) || !stream->openDecoder(error)) return nullptr;
  return stream;
}

FfmpegStream::~FfmpegStream() {
  clearQueue();
  av_frame_free(&soundFrame_);
  swr_free(&resampler_);
  avcodec_free_context(&soundCodec_);
  av_frame_free(&picture_);
  av_packet_free(&packet_);
  avcodec_free_context(&codec_);
  avformat_close_input(&format_);
}

int FfmpegStream::openNested(AVFormatContext* format, AVIOContext** io, const char* url, int flags,
                             AVDictionary** options) {
  auto& stream = *static_cast<FfmpegStream*>(format->opaque);
  AVDictionary* own = nullptr;
  AVDictionary** given = options ? options : &own;
  stream.access_.addTo(given);
  const int opened = stream.defaultOpen_(format, io, url, flags, given);
  av_dict_free(&own);
  if (opened < 0) stream.noteNestedFailure("cannot open " + std::string(url), opened);
  return opened;
}

int FfmpegStream::closeNested(AVFormatContext* format, AVIOContext* io) {
  auto& stream = *static_cast<FfmpegStream*>(format->opaque);
  if (io && io->error < 0) stream.noteNestedFailure("a segment broke off", io->error);
  return stream.defaultClose_(format, io);
}

void FfmpegStream::noteNestedFailure(const std::string& what, int code) {
  if (code == AVERROR_EXIT || isInterrupted() || nestedFailure_) return;
  nestedFailure_ = what + ": " + errorText(code);
}

bool FfmpegStream::openInput(const std::string& input, std::string& error) {
  format_ = avformat_alloc_context();
  if (!format_) {
    error = "out of memory";
    return false;
  }
  format_->interrupt_callback = {&interruptCallback, &interrupted_};
  format_->opaque = this;
  defaultOpen_ = format_->io_open;
  format_->io_open = &FfmpegStream::openNested;
  defaultClose_ = format_->io_close2;
  format_->io_close2 = &FfmpegStream::closeNested;
  AVDictionary* options = nullptr;
  // Every open under this input, however deep, is held to the same protocols.
  av_dict_set(&options, "protocol_whitelist", access_.protocols(), 0);
  // A playlist still being written plays from the segment asked for, not near its live edge.
  av_dict_set_int(&options, "live_start_index", timeline_.startSegment, 0);
  // A cached mp4 is read as one, never as a playlist naming other files.
  if (access_.isFile) av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2", 0);
  access_.addTo(&options);
  const int opened = avformat_open_input(&format_, input.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) {
    error = "cannot open " + input + ": " + errorText(opened);
    return false;  // avformat_open_input freed the context
  }
  // Probing decodes a picture of each stream: the sizes the container claims are checked first, and
  // the probe's decoders are held to the same limit.
  std::vector<AVDictionary*> probeOptions(format_->nb_streams, nullptr);
  for (unsigned index = 0; index < format_->nb_streams; ++index) {
    const AVCodecParameters& parameters = *format_->streams[index]->codecpar;
    if (parameters.codec_type == AVMEDIA_TYPE_VIDEO && isTooLarge(parameters)) {
      error = sizeText(parameters);
      return false;
    }
    av_dict_set_int(&probeOptions[index], "max_pixels", kMaxPicturePixels, 0);
  }
  const int found = avformat_find_stream_info(format_, probeOptions.data());
  for (auto& probe : probeOptions) av_dict_free(&probe);
  if (found < 0) {
    error = "cannot read " + input + ": " + errorText(found);
    return false;
  }
  duration_ = format_->duration == AV_NOPTS_VALUE ? std::numeric_limits<double>::quiet_NaN()
                                                  : static_cast<double>(format_->duration) / AV_TIME_BASE;
  return true;
}

bool FfmpegStream::openDecoder(std::string& error) {
  const AVCodec* decoder = nullptr;
  playedStream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  hasPictures_ = playedStream_ >= 0 && decoder;
  const int soundStream = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (!hasPictures_) playedStream_ = soundStream;
  if (playedStream_ < 0) {
    error = "no video or sound stream";
    return false;
  }
  if (soundStream >= 0) openSoundDecoder(soundStream);
  for (unsigned index = 0; index < format_->nb_streams; ++index) {
    const int kept = static_cast<int>(index);
    if (kept != playedStream_ && kept != soundStream_) format_->streams[index]->discard = AVDISCARD_ALL;
  }
  const AVStream* played = format_->streams[playedStream_];
  timeBase_ = av_q2d(played->time_base);
  // Times count from the first picture: sound often starts a little earlier.
  if (timeline_.origin) {
    startTime_ = *timeline_.origin;
  } else if (played->start_time != AV_NOPTS_VALUE) {
    startTime_ = played->start_time * timeBase_;
  } else if (format_->start_time != AV_NOPTS_VALUE) {
    startTime_ = static_cast<double>(format_->start_time) / AV_TIME_BASE;
  }
  packet_ = av_packet_alloc();
  if (!packet_) {
    error = "out of memory";
    return false;
  }
  if (!hasPictures_) {
    const AVCodecParameters& sound = *played->codecpar;
    frameDuration_ = sound.frame_size > 0 && sound.sample_rate > 0
                         ? static_cast<double>(sound.frame_size) / sound.sample_rate
                         : kSoundPacketSeconds;
    return true;
  }
  if (played->avg_frame_rate.num > 0 && played->avg_frame_rate.den > 0) {
    frameDuration_ = 1 / av_q2d(played->avg_frame_rate);
  }
  shortestFrameDuration_ = frameDuration_;
  if (played->r_frame_rate.num > 0 && played->r_frame_rate.den > 0) {
    shortestFrameDuration_ = std::min(frameDuration_, 1 / av_q2d(played->r_frame_rate));
  }
  // Phones record as the sensor lies and say in the matrix how to stand the picture up.
  size_t matrixSize = 0;
  const uint8_t* matrix = av_stream_get_side_data(played, AV_PKT_DATA_DISPLAYMATRIX, &matrixSize);
  if (matrix && matrixSize >= 9 * sizeof(int32_t)) turn_ = DisplayTurn::fromMatrix(reinterpret_cast<const int32_t*>(matrix));
  const AVCodecParameters& video = *played->codecpar;
  if (isTooLarge(video)) {
    error = sizeText(video);
    return false;
  }
  codec_ = avcodec_alloc_context3(decoder);
  picture_ = av_frame_alloc();
  if (!codec_ || !picture_) {
    error = "out of memory";
    return false;
  }
  int status = avcodec_parameters_to_context(codec_, &video);
  // Large pictures (4K HEVC) keep up only on several cores: pictures in parallel where the codec
  // allows it, else slices of one. The cores decide how many, up to the bound on pictures held.
  codec_->thread_count = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, kMostDecodingThreads));
  codec_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  // A picture whose own header claims more (a container can understate it) fails to decode.
  codec_->max_pixels = kMaxPicturePixels;
  if (status >= 0) status = avcodec_open2(codec_, decoder, nullptr);
  if (status < 0) {
    error = "cannot decode the video: " + errorText(status);
    return false;
  }
  return true;
}

void FfmpegStream::openSoundDecoder(int stream) {
  const AVStream& sound = *format_->streams[stream];
  const AVCodec* decoder = avcodec_find_decoder(sound.codecpar->codec_id);
  if (!decoder) return;
  soundCodec_ = avcodec_alloc_context3(decoder);
  soundFrame_ = av_frame_alloc();
  if (!soundCodec_ || !soundFrame_ || avcodec_parameters_to_context(soundCodec_, sound.codecpar) < 0) return;
  soundCodec_->thread_count = 1;
  if (avcodec_open2(soundCodec_, decoder, nullptr) < 0) return;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  if (soundCodec_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    av_channel_layout_default(&soundCodec_->ch_layout, soundCodec_->ch_layout.nb_channels);
  }
  if (swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_S16, SoundChunk::kRate, &soundCodec_->ch_layout,
                          soundCodec_->sample_fmt, soundCodec_->sample_rate, 0, nullptr) < 0 ||
      swr_init(resampler_) < 0) {
    swr_free(&resampler_);
    return;
  }
  soundStream_ = stream;
  soundTimeBase_ = av_q2d(sound.time_base);
}

void FfmpegStream::dropSound() {
  // Without pictures the sound is what is played.
  if (soundStream_ < 0 || !hasPictures_) return;
  format_->streams[soundStream_]->discard = AVDISCARD_ALL;
  soundStream_ = -1;
  sound_.clear();
}

void FfmpegStream::decodeSound(const AVPacket* packet) {
  if (avcodec_send_packet(soundCodec_, packet) < 0) return;  // a damaged packet is a gap in the sound
  while (avcodec_receive_frame(soundCodec_, soundFrame_) == 0) {
    const int64_t stamp = soundFrame_->best_effort_timestamp;
    // Before the first sound kept after a seek, sound without a timestamp (the rest of a group of
    // packets whose first, timed one lay before the target) has no known place: it is dropped.
    if (stamp == AV_NOPTS_VALUE && !soundEnd_ && soundSkipBefore_ != kNoSkip) {
      av_frame_unref(soundFrame_);
      continue;
    }
    auto chunk = resample(soundFrame_->extended_data, soundFrame_->nb_samples);
    av_frame_unref(soundFrame_);
    if (!chunk) continue;
    chunk->time = stamp == AV_NOPTS_VALUE ? nextSoundTime() : stamp * soundTimeBase_ - startTime_ + timeline_.offset;
    keepSound(std::move(*chunk));
  }
}

void FfmpegStream::drainSound() {
  if (soundStream_ < 0 || soundDrained_) return;
  soundDrained_ = true;
  decodeSound(nullptr);
  // The resampler's filter holds the last few milliseconds until told there is no more.
  if (auto tail = resample(nullptr, 0)) {
    tail->time = nextSoundTime();
    keepSound(std::move(*tail));
  }
}

std::optional<SoundChunk> FfmpegStream::resample(const uint8_t* const* input, int count) {
  const int room = swr_get_out_samples(resampler_, count);
  if (room <= 0) return std::nullopt;
  SoundChunk chunk;
  chunk.samples.resize(static_cast<size_t>(room) * SoundChunk::kChannels);
  auto* out = reinterpret_cast<uint8_t*>(chunk.samples.data());
  const int made = swr_convert(resampler_, &out, room, const_cast<const uint8_t**>(input), count);
  if (made <= 0) return std::nullopt;
  chunk.samples.resize(static_cast<size_t>(made) * SoundChunk::kChannels);
  return chunk;
}

void FfmpegStream::keepSound(SoundChunk chunk) {
  soundEnd_ = chunk.time + chunk.seconds();
  // Sound before a seek's target is cut off at it, as its pictures are dropped.
  if (*soundEnd_ <= soundSkipBefore_) return;
  if (chunk.time < soundSkipBefore_) {
    const auto cut = static_cast<size_t>((soundSkipBefore_ - chunk.time) * SoundChunk::kRate) * SoundChunk::kChannels;
    chunk.samples.erase(chunk.samples.begin(), chunk.samples.begin() + static_cast<std::ptrdiff_t>(std::min(cut, chunk.samples.size())));
    chunk.time = soundSkipBefore_;
  }
  soundSkipBefore_ = kNoSkip;
  sound_.push_back(std::move(chunk));
}

double FfmpegStream::nextSoundTime() const { return soundEnd_.value_or(std::max(soundSkipBefore_, 0.0)); }

std::optional<double> FfmpegStream::shortestFrameDuration() const {
  if (!hasPictures_) return std::nullopt;
  return shortestFrameDuration_;
}

FfmpegStream::Result FfmpegStream::next(VideoFrame& frame, std::string& error, AVFrame* pixels) {
  if (!hasPictures_) {
    for (;;) {
      const auto read = readPacket(error);
      if (read != Result::Frame) return read;
      frame = VideoFrame{0, 0, timeOf(packet_->pts)};
      av_packet_unref(packet_);
      if (frame.time + frameDuration_ / 2 < skipBefore_) continue;
      skipBefore_ = 0;
      return Result::Frame;
    }
  }
  for (;;) {
    if (isInterrupted()) {
      error = "interrupted";
      return Result::Error;
    }
    const int received = avcodec_receive_frame(codec_, picture_);
    if (received == 0) {
      frame = VideoFrame{turn_.shownWidth(picture_->width, picture_->height),
                         turn_.shownHeight(picture_->width, picture_->height), timeOf(picture_->best_effort_timestamp)};
      // Half a picture of slack, so that a picture on the target is kept.
      if (frame.time + frameDuration_ / 2 < skipBefore_) {
        av_frame_unref(picture_);
        continue;
      }
      skipBefore_ = 0;
      if (pixels) {
        av_frame_move_ref(pixels, picture_);
      } else {
        av_frame_unref(picture_);
      }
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

FfmpegStream::Result FfmpegStream::readPacket(std::string& error) {
  if (!queued_.empty()) {
    AVPacket* first = queued_.front();
    queued_.pop_front();
    queuedBytes_ -= static_cast<size_t>(first->size);
    av_packet_move_ref(packet_, first);
    av_packet_free(&first);
    return Result::Frame;
  }
  if (inputEnd_) {
    error = inputEnd_->second;
    return inputEnd_->first;
  }
  return demux(error);
}

FfmpegStream::Result FfmpegStream::demux(std::string& error) {
  for (;;) {
    const int read = av_read_frame(format_, packet_);
    // A segment that could not be read ends the stream there, whatever the HLS reader does next.
    if (nestedFailure_) {
      av_packet_unref(packet_);
      error = *nestedFailure_;
      return Result::Error;
    }
    if (read == AVERROR_EOF) {
      drainSound();
      if (auto shortBy = endedShort()) {
        error = std::move(*shortBy);
        return Result::Error;
      }
      return Result::End;
    }
    if (read < 0) {
      error = "reading failed: " + errorText(read);
      return Result::Error;
    }
    noteReach(*packet_);
    if (packet_->stream_index == soundStream_) decodeSound(packet_);
    if (packet_->stream_index == playedStream_) return Result::Frame;
    av_packet_unref(packet_);
  }
}

void FfmpegStream::noteReach(const AVPacket& packet) {
  if (packet.stream_index != playedStream_ && packet.stream_index != soundStream_) return;
  if (packet.pts == AV_NOPTS_VALUE) return;
  const double timeBase = av_q2d(format_->streams[packet.stream_index]->time_base);
  const double end = static_cast<double>(packet.pts + std::max<int64_t>(packet.duration, 0)) * timeBase;
  reach_ = std::max(reach_.value_or(end), end);
}

std::optional<std::string> FfmpegStream::endedShort() const {
  if (!std::isfinite(duration_) || !reach_ || std::string_view(format_->iformat->name) == "hls") return std::nullopt;
  const double start = format_->start_time == AV_NOPTS_VALUE ? 0 : static_cast<double>(format_->start_time) / AV_TIME_BASE;
  const double reached = *reach_ - start;
  if (reached >= duration_ - kShortEndSlack) return std::nullopt;
  char text[96];
  std::snprintf(text, sizeof text, "the stream ended at %.1f s of its %.1f s", reached, duration_);
  return text;
}

void FfmpegStream::readAhead() {
  if (!canReadAhead()) return;
  std::string error;
  const auto read = demux(error);
  if (read != Result::Frame) {
    inputEnd_.emplace(read, std::move(error));
    return;
  }
  AVPacket* kept = av_packet_alloc();
  if (!kept) {
    av_packet_unref(packet_);
    inputEnd_.emplace(Result::Error, "out of memory");
    return;
  }
  av_packet_move_ref(kept, packet_);
  queuedBytes_ += static_cast<size_t>(kept->size);
  queued_.push_back(kept);
}

void FfmpegStream::clearQueue() {
  for (AVPacket* packet : queued_) av_packet_free(&packet);
  queued_.clear();
  queuedBytes_ = 0;
  inputEnd_.reset();
}

FfmpegStream::Result FfmpegStream::feed(std::string& error) {
  const auto read = readPacket(error);
  if (read == Result::End) {
    drained_ = true;
    avcodec_send_packet(codec_, nullptr);
    return Result::End;
  }
  if (read == Result::Error) return read;
  const int sent = avcodec_send_packet(codec_, packet_);
  av_packet_unref(packet_);
  // A packet the decoder rejects as damaged is skipped like a damaged picture; any other refusal
  // (a picture over the size limit) ends the stream.
  if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
    error = "decoding failed: " + errorText(sent);
    return Result::Error;
  }
  return Result::Frame;
}

double FfmpegStream::timeOf(int64_t timestamp) {
  const double raw = timestamp == AV_NOPTS_VALUE ? lastRaw_.value_or(startTime_) : timestamp * timeBase_;
  const double previous = lastRaw_ ? *lastRaw_ - startTime_ + timeline_.offset : 0;
  double time = raw - startTime_ + timeline_.offset;
  const bool broke = lastRaw_ && (time < previous || time > previous + timeline_.breakJump);
  lastRaw_ = raw;
  if (timeline_.breakJump > 0 && broke) {
    // A new timeline: time runs on from the last picture, one picture later.
    timeline_.offset += previous + frameDuration_ - time;
    time = previous + frameDuration_;
  }
  return time;
}

bool FfmpegStream::seek(double seconds) {
  const auto target =
      static_cast<int64_t>(std::llround((seconds - timeline_.offset + startTime_) * AV_TIME_BASE));
  if (av_seek_frame(format_, -1, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
  if (codec_) avcodec_flush_buffers(codec_);
  if (soundCodec_) avcodec_flush_buffers(soundCodec_);
  // What the resampler holds belongs before the jump.
  if (resampler_) swr_init(resampler_);
  clearQueue();
  sound_.clear();
  soundEnd_.reset();
  soundDrained_ = false;
  drained_ = false;
  lastRaw_.reset();
  reach_.reset();
  skipBefore_ = soundSkipBefore_ = seconds;
  return true;
}

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/media/VideoFrame.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;

// One opened stream and the decoder of its video: the FFmpeg part of the engine. Every call blocks
// on I/O and belongs to one worker thread; `interrupted` is polled during blocking reads so that
// the owner can end them. Other streams (audio) are read and dropped.
class FfmpegStream {
 public:
  enum class Result { Frame, End, Error };

  // A file path or an HTTP address (an HLS playlist or an mp4). A playlist without an end tag is
  // read as a live stream from its first segment, reloaded as it grows. Null with the reason when
  // the stream cannot be opened or holds no video.
  static std::unique_ptr<FfmpegStream> open(const std::string& address, std::function<bool()> interrupted,
                                            std::string& error);
  ~FfmpegStream();
  FfmpegStream(const FfmpegStream&) = delete;
  FfmpegStream& operator=(const FfmpegStream&) = delete;

  // Seconds; not a number for a live stream or when the container does not say.
  double duration() const { return duration_; }
  // The length of one picture, from the stream's frame rate (1/25 s when it gives none).
  double frameDuration() const { return frameDuration_; }

  // The next picture in presentation order, its time counted from the start of the stream. Pictures
  // before a seek's target are decoded and dropped. End at the end of the stream; Error with the
  // reason when reading broke off.
  Result next(VideoFrame& frame, std::string& error);
  // Reading goes on from the last key frame at or before the second, and next() gives the first
  // picture at or after it. False when the container cannot seek (a live playlist).
  bool seek(double seconds);
  // Without seeking: pictures before the second are dropped as reading goes forward.
  void skipTo(double seconds) { skipBefore_ = seconds; }

 private:
  FfmpegStream() = default;
  bool openInput(const std::string& address, std::string& error);
  bool openDecoder(std::string& error);
  // Feeds the decoder one packet of the video stream; Frame means "fed", End after the last one.
  Result feed(std::string& error);

  std::function<bool()> interrupted_;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* picture_ = nullptr;
  int videoStream_ = -1;
  double timeBase_ = 0;
  double startTime_ = 0;
  double duration_ = 0;
  double frameDuration_ = 1.0 / 25;
  double skipBefore_ = 0;
  bool drained_ = false;  // the decoder was told the stream ended
};

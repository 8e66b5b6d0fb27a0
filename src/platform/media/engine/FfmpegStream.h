#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/media/VideoFrame.h"
#include "platform/media/engine/DisplayTurn.h"
#include "platform/media/engine/HlsPlaylist.h"
#include "platform/media/engine/SoundChunk.h"
#include "platform/media/engine/StreamAccess.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct AVIOContext;
struct AVDictionary;
struct SwrContext;

// One opened stream and the decoder of its video: the FFmpeg part of the engine. Every call blocks
// on I/O and belongs to one worker thread; `interrupted` is polled during blocking reads and between
// decoded pictures so that the owner can end them. A stream without pictures is timed by its sound
// packets. The sound is decoded as it is read, resampled to SoundChunk's format, and kept until
// taken; other streams are read and dropped. At the end of the input the sound decoder and the
// resampler give up what they still hold. Sound can be read ahead of the pictures (readAhead()):
// the pictures' packets on the way wait compressed, at most kMostQueuedBytes of them.
class FfmpegStream {
 public:
  enum class Result { Frame, End, Error };

  // The most pixels a picture may have: a larger one is refused before anything is allocated for it.
  static constexpr long long kMaxPicturePixels = 16'000'000;
  // The most bytes of compressed pictures held while sound is read ahead of them.
  static constexpr size_t kMostQueuedBytes = 4 << 20;
  // The most threads decoding pictures: each more holds one more picture inside the decoder.
  static constexpr unsigned kMostDecodingThreads = 4;

  // Where in a timeline reading starts.
  struct Timeline {
    // For a playlist still being written (read as live): the segment to start from...
    int startSegment = 0;
    // ...and the time it starts at, which times count on from.
    double offset = 0;
    // The playlist marks timestamp breaks: a jump back, or forward by more than this many seconds,
    // continues the time from the last picture instead. Zero: times are taken as they come.
    double breakJump = 0;
    // The second of the container's clock that times count from, when another input's pictures set
    // it (sound apart from them shares their clock); else the stream's own first picture's.
    std::optional<double> origin;

    // Where to start reading the playlist's stream to reach the second.
    static Timeline of(const HlsPlaylist& playlist, double seconds);
  };

  // An input name as StreamAccess gives it (an HLS media playlist, an mp4, a file). Null with the
  // reason when the stream cannot be opened, holds neither pictures nor sound, or its pictures are
  // too large.
  static std::unique_ptr<FfmpegStream> open(const std::string& input, const StreamAccess& access,
                                            const Timeline& timeline, std::function<bool()> interrupted,
                                            std::string& error);
  ~FfmpegStream();
  FfmpegStream(const FfmpegStream&) = delete;
  FfmpegStream& operator=(const FfmpegStream&) = delete;

  // Seconds; not a number for a live stream or when the container does not say.
  double duration() const { return duration_; }
  // Seconds on the container's clock at which the stream's times start.
  double startTime() const { return startTime_; }
  // Where its times are placed now: its offset moves at a timestamp break.
  const Timeline& timeline() const { return timeline_; }
  // The length of one picture, from the stream's frame rate (1/25 s when it gives none).
  double frameDuration() const { return frameDuration_; }
  // The shortest time between two pictures, from the stream's base rate: shorter than
  // frameDuration() where the rate varies. Nothing without pictures.
  std::optional<double> shortestFrameDuration() const;

  // How the pictures are turned to be shown, as the recording says.
  const DisplayTurn& turn() const { return turn_; }

  // The next picture in presentation order (its size as shown, turned) (a sizeless one for a packet of a stream with sound
  // only), its time on the stream's timeline. Pictures before a seek's target are decoded and
  // dropped. End at the end of the stream; Error with the reason when a read, a segment or the
  // decoder failed. With `pixels`, a picture's decoded data is moved into it (it stays empty for a
  // sizeless one).
  Result next(VideoFrame& frame, std::string& error, AVFrame* pixels = nullptr);
  // Reading goes on from the last key frame at or before the second, and next() gives the first
  // picture at or after it. False when the container cannot seek (a live playlist).
  bool seek(double seconds);
  // Whether readAhead() can read: the stream has pictures, the input has not ended or failed
  // (next() tells how it did, once the pictures before have been given) and the queue has room.
  bool canReadAhead() const { return hasPictures_ && !inputEnd_ && queuedBytes_ < kMostQueuedBytes; }
  // Reads the input on to the next picture's packet, which waits compressed for next(), decoding
  // the sound on the way.
  void readAhead();
  // The compressed pictures waiting, in bytes.
  size_t queuedBytes() const { return queuedBytes_; }
  bool hasPictures() const { return hasPictures_; }
  bool hasSound() const { return soundStream_ >= 0; }
  // Leaves the stream's own sound out from now on: another input gives it.
  void dropSound();
  // Without seeking: pictures before the second are dropped as reading goes forward.
  void skipTo(double seconds) { skipBefore_ = soundSkipBefore_ = seconds; }
  // The sound decoded since the last call, oldest first; none when the stream has no sound or it
  // cannot be decoded.
  std::vector<SoundChunk> takeSound() { return std::exchange(sound_, {}); }

 private:
  FfmpegStream() = default;
  bool openInput(const std::string& input, std::string& error);
  bool openDecoder(std::string& error);
  // Without a decoder for it the sound is left out and the pictures play on.
  void openSoundDecoder(int stream);
  // Decodes a sound packet; null drains the decoder.
  void decodeSound(const AVPacket* packet);
  // What the decoder and the resampler still hold, once, at the end of the input.
  void drainSound();
  // The samples resampled from the input given (none: what the resampler holds); nothing when
  // it made none.
  std::optional<SoundChunk> resample(const uint8_t* const* input, int count);
  // Keeps a chunk that starts at its time, cut at a seek's target.
  void keepSound(SoundChunk chunk);
  // Where sound without a timestamp starts: after the last chunk made.
  double nextSoundTime() const;
  // Every open FFmpeg makes for the stream (playlists, segments, keys) gets the access options, and
  // a failed one is noted: the HLS reader would skip the segment and play on.
  static int openNested(AVFormatContext* format, AVIOContext** io, const char* url, int flags, AVDictionary** options);
  // A nested read that broke off (its reconnects failed too) is noted as it is closed.
  static int closeNested(AVFormatContext* format, AVIOContext* io);
  void noteNestedFailure(const std::string& what, int code);
  // Feeds the decoder one packet of the video stream; Frame means "fed", End after the last one.
  Result feed(std::string& error);
  // The next packet of the stream played into packet_: a queued one first. End after the last.
  Result readPacket(std::string& error);
  // The next packet of the stream played read from the input into packet_.
  Result demux(std::string& error);
  // Notes how far into the input a packet of the pictures or the sound reaches.
  void noteReach(const AVPacket& packet);
  // At the end of the input: why it is no end, when the input ended short of the length its
  // container states (a server that could not be read on). A playlist's segments fail on their own.
  std::optional<std::string> endedShort() const;
  void clearQueue();
  // The time on the timeline of a timestamp of the stream played.
  double timeOf(int64_t timestamp);
  bool isInterrupted() const { return interrupted_ && interrupted_(); }

  std::function<bool()> interrupted_;
  StreamAccess access_;
  Timeline timeline_;
  int (*defaultOpen_)(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) = nullptr;
  int (*defaultClose_)(AVFormatContext*, AVIOContext*) = nullptr;
  std::optional<std::string> nestedFailure_;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* picture_ = nullptr;
  int playedStream_ = -1;
  bool hasPictures_ = false;
  double timeBase_ = 0;
  double startTime_ = 0;
  double duration_ = 0;
  double frameDuration_ = 1.0 / 25;
  std::optional<double> reach_;  // the furthest a packet read since the start or a seek ends, in seconds
  double shortestFrameDuration_ = 1.0 / 25;
  DisplayTurn turn_;
  double skipBefore_ = 0;
  std::optional<double> lastRaw_;  // the last time read, before the timeline's offset
  bool drained_ = false;           // the decoder was told the stream ended
  std::deque<AVPacket*> queued_;   // pictures' packets read ahead
  size_t queuedBytes_ = 0;
  // How reading the input ended while packets were read ahead, told once the queue is empty.
  std::optional<std::pair<Result, std::string>> inputEnd_;
  int soundStream_ = -1;
  AVCodecContext* soundCodec_ = nullptr;
  SwrContext* resampler_ = nullptr;
  AVFrame* soundFrame_ = nullptr;
  double soundTimeBase_ = 0;
  double soundSkipBefore_ = kNoSkip;  // sound before it is dropped
  std::optional<double> soundEnd_;    // where the last chunk made ends
  bool soundDrained_ = false;
  std::vector<SoundChunk> sound_;

  static constexpr double kNoSkip = -std::numeric_limits<double>::infinity();
};

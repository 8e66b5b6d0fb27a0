#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/media/PictureSurface.h"
#include "platform/media/VideoFrame.h"
#include "platform/media/VideoPicture.h"
#include "platform/media/engine/SoundChunk.h"
#include "platform/media/engine/StreamAccess.h"

// Reads and decodes one stream on its own worker thread, a few pictures ahead of playback, and
// hands them to the main thread, which takes them as they fall due. Nothing else is kept: memory
// stays flat however long the stream. Once told a surface, the worker makes pixels for it
// (PictureScaler) of the next picture to show only: not of one that a newer picture has already
// overtaken, nor of any while the surface has no area. The picture that fell due last keeps its
// decoded data, so a new surface gets it made again. A stream with sound only gives sizeless pictures, one a
// sound packet, so that its time runs all the same. The decoded sound is queued beside the pictures
// for the sound's own thread; reading runs on while it holds less than kSoundAhead seconds. Sound
// that lies further on in the input than the pictures read ahead is reached by reading packets
// ahead, the pictures' kept compressed (FfmpegStream::kMostQueuedBytes at most): decoded pictures,
// megabytes each, never number more than kReadAhead waiting (and the decoder's threads hold at most
// FfmpegStream::kMostDecodingThreads more on the way). Beyond that bound the sound runs short
// rather than memory growing. A playlist still being written, whose reads wait at its live edge,
// reads pictures ahead decoded instead, to be shown while a read waits, up to kMostDecodedBytes.
// Sound that a master playlist holds apart from the pictures (SoundRendition) is read from its own
// input beside theirs, a packet at a time, in step with them: of the two, the one read less far goes
// first, each within its own bound. Its times are on the pictures' clock; it is sought with them,
// and the stream's length is theirs. Without `keepSound` it is not fetched at all.
//
// Threads: the constructor starts the worker; the events below are delivered on the worker thread
// (the owner passes them on to the main loop); every other member may be called from any thread.
// The destructor tells the worker to stop and returns without waiting for it: the worker owns what
// it reads with and frees it when its read or decode under way ends. No event follows the
// destructor.
class FrameReader {
 public:
  // The stream is open: its duration (not a number when live), the length of one picture, and the
  // shortest time between two pictures (nothing without pictures).
  struct Opened {
    double duration;
    double frameDuration;
    std::optional<double> pictureInterval;
    // Sound plays with it: its own, or a rendition of its master's apart from the pictures.
    bool hasSound;
  };
  // The first picture is decoded and waiting.
  struct FirstFrame {};
  // Opening or the first picture failed.
  struct OpenFailed {
    std::string reason;
  };
  // A seek of that number has its first picture waiting (or the stream ended on the way).
  struct SeekLanded {
    uint64_t seekNumber;
  };
  // The picture that fell due last was made for the surface after it fell due: picture() changed.
  struct PictureMade {};
  // A media playlist still being written was read (before Opened, then again as the stream is
  // read, at most every kPlaylistRereadSeconds, until it ends): the seconds it holds up to its
  // first withheld segment (HlsPlaylist::availableLength).
  struct LengthRead {
    double seconds;
  };
  using Event = std::variant<Opened, FirstFrame, OpenFailed, SeekLanded, PictureMade, LengthRead>;

  // How far reading runs ahead of playback, in pictures.
  static constexpr size_t kReadAhead = 8;
  // Sound read ahead, in seconds, and the most sizeless pictures of a stream with sound only read
  // ahead for it.
  static constexpr double kSoundAhead = 0.5;
  static constexpr size_t kMostAhead = 256;
  static constexpr double kPlaylistRereadSeconds = 0.5;
  // The most bytes of decoded pictures read ahead for the sound of a playlist still being written.
  static constexpr size_t kMostDecodedBytes = 32 << 20;

  // Without `keepSound` the decoded sound is dropped (nothing will play it).
  FrameReader(std::string address, StreamAccess access, bool keepSound, std::function<void(const Event&)> report);
  ~FrameReader();
  FrameReader(const FrameReader&) = delete;
  FrameReader& operator=(const FrameReader&) = delete;

  // The pictures due by `time`, oldest first, taken off the queue; the newest with a size among
  // them is the one shown.
  std::deque<VideoFrame> takeDue(double time);
  // The pixels made for the newest picture shown, or for an older one until its own are made.
  std::optional<VideoPicture> picture() const;
  // What pictures are made for from now on.
  void setSurface(const PictureSurface& surface);
  // The oldest sound waiting, taken off its queue.
  std::optional<SoundChunk> takeSound();
  // The next picture's time, if one is waiting.
  std::optional<double> nextTime() const;
  // No picture is waiting and none will come; the reason when reading broke off.
  bool isExhausted() const;
  std::optional<std::string> failure() const;
  // The most bytes of pictures, decoded and compressed, held at once since the reader started.
  size_t mostPictureBytesHeld() const;

  // Drops the pictures and sound queued and makes reading go on from the second; SeekLanded follows unless a
  // later seek comes first.
  void seek(double seconds, uint64_t seekNumber);

 private:
  class Worker;
  std::shared_ptr<Worker> worker_;
};

#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>

#include "platform/media/VideoFrame.h"

class FfmpegStream;

// Reads and decodes one stream on its own worker thread, a few pictures ahead of playback, and
// hands them to the main thread, which takes them as they fall due. Nothing else is kept: memory
// stays flat however long the stream.
//
// Threads: the constructor starts the worker; the events below are delivered on the worker thread
// (the owner passes them on to the main loop); every other member may be called from any thread.
// The destructor ends a blocking read and joins the worker; no event follows it.
class FrameReader {
 public:
  // The stream is open: its duration (not a number when live) and the length of one picture.
  struct Opened {
    double duration;
    double frameDuration;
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
  using Event = std::variant<Opened, FirstFrame, OpenFailed, SeekLanded>;

  // How far reading runs ahead of playback, in pictures.
  static constexpr size_t kReadAhead = 8;
  // A jump in picture times longer than this (beyond one picture) means pictures were lost.
  static constexpr double kLostPicturesSeconds = 0.5;

  FrameReader(std::string address, std::function<void(const Event&)> report);
  ~FrameReader();
  FrameReader(const FrameReader&) = delete;
  FrameReader& operator=(const FrameReader&) = delete;

  // The pictures due by `time`, oldest first, taken off the queue.
  std::deque<VideoFrame> takeDue(double time);
  // The next picture's time, if one is waiting.
  std::optional<double> nextTime() const;
  // No picture is waiting and none will come; the reason when reading broke off.
  bool isExhausted() const;
  std::optional<std::string> failure() const;

  // Drops what is queued and makes reading go on from the second; SeekLanded follows unless a
  // later seek comes first.
  void seek(double seconds, uint64_t seekNumber);

 private:
  struct SeekRequest {
    double seconds;
    uint64_t seekNumber;
  };

  void run();
  // Reads one picture into the queue; false when the stream ended or failed.
  bool readOne();
  // Why a stream that the container read to its end still broke off, if it did: pictures missing
  // in the middle (a damaged or absent segment, which the HLS reader skips) or at the end.
  std::optional<std::string> lostPictures(const std::optional<VideoFrame>& frame) const;
  void performSeek(const SeekRequest& request);

  const std::string address_;
  const std::function<void(const Event&)> report_;
  std::unique_ptr<FfmpegStream> stream_;  // worker thread only
  std::optional<double> lastTime_;        // worker thread only: the last picture read, since the last seek

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<VideoFrame> frames_;
  std::optional<SeekRequest> seekRequest_;
  bool ended_ = false;
  std::optional<std::string> failure_;
  std::atomic<bool> stopping_{false};
  std::thread worker_;
};

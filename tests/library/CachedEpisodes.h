#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/model/VideoCached.h"
#include "platform/dispatch/MainThread.h"

class DownloadControl;
class FakeBackend;
class VideoDownloader;
class VirtualTime;

// Episodes as the library reads them: records in the download database, each registered two
// seconds after the one before so that it comes first, and downloaders in the manager's table.
// Episode 1 of title `id` on "site", its stream at /<id>/index.m3u8 on the fake backend.
class CachedEpisodes {
 public:
  CachedEpisodes(FakeBackend& server, VirtualTime& time) : server_(server), time_(time) {}

  // Tests run on the main thread: what they reach through the manager may be main-thread only.
  static std::shared_ptr<DownloadControl> manager() ASSERT_CAPABILITY(mainThread);
  static std::string keyOf(const VideoCached& video);

  std::shared_ptr<VideoCached> record(const std::string& id) const;
  // Unfinished, with two segments; the first one is on record with `doneBytes` when they are not 0.
  std::shared_ptr<VideoCached> cached(const std::string& id, int64_t doneBytes = 0);
  // Marks the segment (0 or 1) of the episode done with the bytes.
  void progress(const VideoCached& video, size_t segment, int64_t bytes) const;
  static void finish(const VideoCached& video);
  // A downloader of the video in the manager's table, active or waiting, that fetches nothing.
  static std::shared_ptr<VideoDownloader> track(const VideoCached& video);

 private:
  std::string segmentAddress(const std::string& id, size_t segment) const;

  FakeBackend& server_;
  VirtualTime& time_;
};

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "download/EpisodeFetch.h"

// An mp4 episode's road: its size probed and its rows registered at the add, then one request
// that fetches the movie through a partial file, continued with a Range after a pause and renamed
// into place once whole. Its writeback starts as it arrives, so the sync before its row says done
// has little left to wait for.
//
// Threads: findWork() sets the size on the start step's thread before queueRequests() hands it to
// the request; the writeback's count is the main thread's, where the request reports.
class Mp4Fetch : public EpisodeFetch {
 public:
  static constexpr double kProbeTimeOut = 30.0;
  // The movie's writeback is started each time this much more of it has arrived.
  static constexpr int64_t kWritebackBytes = 8 * 1024 * 1024;

  using EpisodeFetch::EpisodeFetch;

  bool finishVideo() override;
  // A resume takes the size stored with the rows; a new episode's size is probed first.
  std::optional<DownloadOutcome> findWork() override;
  void queueRequests(const std::filesystem::path& folder) override;

 private:
  void bytesReceived(HttpRequest& request, int64_t bytes) REQUIRES(mainThread) override;
  // Main thread: the movie is renamed into place; its rows say done once it is synced.
  void requestDone(HttpRequest& request, int64_t size) REQUIRES(mainThread);
  // A new episode: asks the server for the movie's size, then registers its rows with it.
  std::optional<DownloadOutcome> probeAndRegister();

  int64_t fileSize_ = 0;
  // The movie's bytes received since its writeback last started.
  int64_t unsyncedBytes_ GUARDED_BY(mainThread) = 0;
};

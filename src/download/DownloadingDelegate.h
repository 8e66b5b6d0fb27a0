#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/foundation/NSError.h"

class VideoDownloader;

// What a running download reports, on the main thread: progress at most once every 2 s, the
// finished video, and a run that ended otherwise (incomplete or failed; the downloader's outcome()
// tells which, the error carries the text a person reads).
class DownloadingDelegate {
 public:
  virtual ~DownloadingDelegate() = default;
  // The size of the last chunk received, not a running total.
  virtual void downloadDidReceiveBytes(const std::shared_ptr<VideoDownloader>& downloader, int64_t receiveBytes) {
    (void)downloader;
    (void)receiveBytes;
  }
  virtual void downloadFinished(const std::shared_ptr<VideoDownloader>& downloader) { (void)downloader; }
  virtual void downloadFailed(const std::shared_ptr<VideoDownloader>& downloader,
                              const std::optional<NSError>& errorInfo) {
    (void)downloader;
    (void)errorInfo;
  }
};

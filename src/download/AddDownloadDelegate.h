#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/NSError.h"

class VideoDownloader;

// The caller of an add hears its outcome here, on the main thread: no error means the episode is
// being cached or waits its turn.
class AddDownloadDelegate {
 public:
  virtual ~AddDownloadDelegate() = default;
  virtual void addDownloadFinished(const std::shared_ptr<VideoDownloader>& downloader,
                                   const std::optional<NSError>& errorInfo) {
    (void)downloader;
    (void)errorInfo;
  }
};

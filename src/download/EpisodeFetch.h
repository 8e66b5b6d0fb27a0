#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "download/DownloadOutcome.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/net/HttpRequest.h"

class VideoDownloader;

// One road of a downloader's work on its video: what its start finds left to fetch, the requests
// that fetch it, and how the video is finished. The downloader owns its fetch and keeps the
// lifecycle (phases, the manager's table, delegates); a fetch queues its requests through the
// downloader, so that a stop finds every one, and reports the run's end to it as an outcome.
//
// Threads: the start step's calls (reconcile, finishVideo, findWork, queueRequests) run one after
// the other on the add queue's thread or on the main thread; request callbacks run on the main
// thread; stop() may come from any thread.
class EpisodeFetch {
 public:
  explicit EpisodeFetch(VideoDownloader& downloader) : downloader_(downloader) {}
  virtual ~EpisodeFetch() = default;
  EpisodeFetch(const EpisodeFetch&) = delete;
  EpisodeFetch& operator=(const EpisodeFetch&) = delete;

  // Before the start's finish test: brings the rows in line with what the episode folder holds.
  virtual void reconcile(const std::filesystem::path& folder) { (void)folder; }
  // When the video is whole on disk: makes it so for the player and marks its row finished. False,
  // and nothing marked, when it is not.
  virtual bool finishVideo() = 0;
  // Finds what is left to fetch, registering a new episode's rows; an outcome when that is
  // nothing, and why.
  virtual std::optional<DownloadOutcome> findWork() = 0;
  // Queues the requests for what findWork() found, into the episode's folder.
  virtual void queueRequests(const std::filesystem::path& folder) = 0;
  // Before the downloader stops: what was fetched is kept, and nothing of this fetch writes to the
  // folder once it returns; a late answer then finds nothing left to end.
  virtual void stop(bool discarded) { (void)discarded; }
  // After a failure of the disk, once the requests are cancelled: removes what they left half
  // written.
  virtual void removePartialFiles() {}
  // Segment requests queued and not yet ended.
  virtual size_t downloadingCount() const { return 0; }

 protected:
  // A request with the headers every fetch sends, its progress going to bytesReceived().
  std::shared_ptr<HttpRequest> makeRequest(const std::string& url);
  // Main thread: a chunk of a reply arrived; the downloader reports it to its delegate.
  virtual void bytesReceived(HttpRequest& request, int64_t bytes) REQUIRES(mainThread);
  // Marks the video's row finished, unless it says so already.
  bool markFinished() const;
  // A callback that reaches this fetch only while its downloader lives, holding the downloader
  // until it returns: the downloader owns its fetch, so `step` may use `this`.
  template <class Step>
  auto weakly(Step step) const {
    // The result type makes the wrapper take only the calls `step` takes: WeakCallback asks which.
    return weakBind(owner(),
                    [step = std::move(step)]<class... Args>(VideoDownloader&, Args&&... args)
                        -> std::invoke_result_t<const Step&, Args...> { return step(std::forward<Args>(args)...); });
  }

  VideoDownloader& downloader_;

 private:
  std::shared_ptr<VideoDownloader> owner() const;
};

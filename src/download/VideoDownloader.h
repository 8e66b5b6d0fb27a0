#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/model/VideoCached.h"
#include "download/AddDownloadDelegate.h"
#include "download/DownloadOutcome.h"
#include "download/DownloadingDelegate.h"
#include "download/EpisodeFetch.h"
#include "download/HlsFetch.h"
#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/Operation.h"
#include "platform/foundation/Mutex.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpRequestQueue.h"

class DownloadControl;

// Caches one episode: an HLS episode segment by segment with its local playlist (HlsFetch), or an
// mp4 episode as one resumable file (Mp4Fetch). Made by the manager for an add (main() runs on the
// add queue and reports to the add delegate) or for a resume (download() runs at once on the main
// thread). It keeps the lifecycle below, its place in the manager's table and its delegates; its
// fetch does the road's work, its requests run one at a time on this downloader's queue and report
// on the main thread, and the fetch ends the run through endRun() with an outcome.
//
// Its record is shared with the main thread while the add queue works on it, so a record once set
// is never changed: a change is a new copy, set under the lock (records are read as const).
//
// Phases, and the one function that makes each move (any other move is refused, and logged unless
// it comes after the downloader was stopped or discarded; a move to the phase it is in is none):
//
//   from                                   to          made by
//   Made                                   Starting    claimed()       the manager's table holds its key
//   Starting                               Waiting     setIsWaiting()  another video is active
//   Starting                               Active      setIsWaiting()  its requests are queued next
//   Made, Starting, Active                 Ended       end()           with its outcome: a start that
//                                                                      finds nothing to fetch, or the run's
//                                                                      last request, commit or failure
//   Made, Starting, Waiting, Active,       Stopped     cancelDownload() a pause, or leaving the table
//     Ended
//   any but Discarded                      Discarded   discard(),      a delete of the video
//                                                      discardBeforeClaim()
//
// Only Active holds requests. Ended keeps its outcome through the stop that follows it. A waiting
// downloader is never made active: its video is started again by a new one.
class VideoDownloader : public Operation, public std::enable_shared_from_this<VideoDownloader> {
 public:
  static constexpr double kProgressInterval = 2.0;
  // What a run of an HLS episode holds to: the add refuses a playlist larger than this, and no
  // more segment requests than this are out at a time.
  static constexpr size_t kMaxPlaylistBytes = HlsFetch::kMaxPlaylistBytes;
  static constexpr size_t kRequestsAhead = HlsFetch::kRequestsAhead;

  // Where a start step left the video. Skipped: nothing to fetch, not allowed, or already
  // finished (the outcome says which); Busy: another downloader holds the key; Taken: registered
  // with something to fetch, and active or waiting (unless paused meanwhile).
  enum class StartResult { Skipped, Busy, Taken };
  enum class Phase { Made, Starting, Waiting, Active, Ended, Stopped, Discarded };

  // Whether the table above allows the move.
  static bool allowed(Phase from, Phase to);
  static const char* name(Phase phase);

  explicit VideoDownloader(std::weak_ptr<DownloadControl> manager);
  // A downloader for a cached video, its record read from the download database; none when the
  // database has no row for the key.
  static std::shared_ptr<VideoDownloader> initWithM3u8Md5(std::weak_ptr<DownloadControl> manager,
                                                          const std::string& m3u8Md5);
  ~VideoDownloader() override;

  // The start step: claims the key, finds what is left to fetch and enters the manager's table as
  // active (requests queued) or waiting, or not at all, and says which for the add's answer.
  StartResult download(const std::string& m3u8Md5);
  // Stops silently: requests cancelled with no callback, delegates cleared. On the main thread what
  // was fetched is committed first; on any thread it returns once no commit runs, so the local
  // playlist has no other writer afterwards.
  void cancelDownload();
  // Stops for a delete of the video: an add still at work undoes what it registered and answers
  // that the video could not be cached.
  void discard();
  // The same for an add still waiting on the add queue or not yet holding its key: it runs, finds
  // the video deleted and answers so, once.
  void discardBeforeClaim() { moveTo(Phase::Discarded); }
  // The manager's table holds the key for this downloader now.
  void claimed() { moveTo(Phase::Starting); }
  // Whether this downloader caches the video of the key (known from the start, before any claim).
  bool cachesKey(const std::string& m3u8Md5) const;
  // No pending row and at least one done row.
  bool isCompleted() const;
  // The episode folder, created with every missing level; nothing when it cannot be.
  std::optional<std::filesystem::path> fileSavePath() const;
  // The same, not created.
  std::optional<std::filesystem::path> episodeFolder() const;

  // Main thread: a chunk of a reply arrived. Thinned to one report per kProgressInterval on the
  // process clock; chunks in between are dropped.
  void didReceiveBytes(HttpRequest& request, int64_t bytes) REQUIRES(mainThread);

  std::shared_ptr<const VideoCached> videoCached() const;
  void setVideoCached(std::shared_ptr<const VideoCached> video);
  // The record's video key; empty without a record.
  std::string videoKey() const;
  std::shared_ptr<AddDownloadDelegate> addDelegate() const;
  void setAddDelegate(std::weak_ptr<AddDownloadDelegate> delegate);
  std::shared_ptr<DownloadingDelegate> delegate() const;
  void setDelegate(std::weak_ptr<DownloadingDelegate> delegate);
  bool isWaiting() const;
  // Enters the table's live state: waiting, or active.
  void setIsWaiting(bool waiting);
  Phase phase() const;
  // How the work ended, once it has.
  std::optional<DownloadOutcome> outcome() const;

  // Segment requests queued and not yet ended.
  size_t downloadingCount() const;
  // Whether requests are queued or running.
  bool hasRequests() const;
  // From the start of the add work until the add delegate has heard its outcome.
  bool isReportingAdd() const { return reportingAdd_; }

  // For its fetch. queueRequest() queues while the run is active, under the lock a stop takes the
  // queue with, so the stop either comes first or finds the request; false, and nothing queued,
  // once the run is not active.
  bool queueRequest(std::shared_ptr<HttpRequest> request);
  // Main thread: the end of the run, then the downloader leaves the table and its delegate hears;
  // false when the run had ended or stopped already.
  bool endRun(const DownloadOutcome& outcome) REQUIRES(mainThread);

 protected:
  // The add work, on the add queue's thread.
  void main() override;

 private:
  // Makes the move when the table allows it; whether it was made.
  bool moveTo(Phase to);
  // The end of the work with its outcome, logged; false when the downloader had stopped already.
  bool end(const DownloadOutcome& outcome);
  // A start step that found nothing to fetch, or could not begin.
  StartResult skip(const DownloadOutcome& outcome);
  // Main thread: sends the add's outcome to its delegate.
  void finishAddDownload(const std::weak_ptr<AddDownloadDelegate>& delegate, StartResult started) REQUIRES(mainThread);
  // The fetch of the record's road, made at the first start step; it lives as long as this
  // downloader, so a pointer to it stays good.
  EpisodeFetch& fetchFor(const VideoCached& video);
  EpisodeFetch* fetch() const;
  void leaveManager();
  double now() const;

  std::weak_ptr<DownloadControl> manager_;
  mutable Mutex mutex_;
  std::shared_ptr<const VideoCached> videoCached_ GUARDED_BY(mutex_);
  std::weak_ptr<AddDownloadDelegate> addDelegate_ GUARDED_BY(mutex_);
  std::weak_ptr<DownloadingDelegate> delegate_ GUARDED_BY(mutex_);
  Phase phase_ GUARDED_BY(mutex_) = Phase::Made;
  std::optional<DownloadOutcome> outcome_ GUARDED_BY(mutex_);
  std::unique_ptr<EpisodeFetch> fetch_ GUARDED_BY(mutex_);
  std::shared_ptr<HttpRequestQueue> queue_ GUARDED_BY(mutex_);
  double lastUpdate_ GUARDED_BY(mutex_) = 0;
  std::atomic<bool> reportingAdd_{false};
};

#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/model/VideoCached.h"
#include "download/AddDownloadDelegate.h"
#include "download/DownloadOutcome.h"
#include "download/DownloadingDelegate.h"
#include "download/MediaCheck.h"
#include "download/SegmentWriter.h"
#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/Operation.h"
#include "platform/foundation/Mutex.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpRequestQueue.h"

class DownloadControl;

// Caches one episode: an HLS episode segment by segment with its local playlist, or an mp4
// episode as one resumable file. Made by the manager for an add (main() runs on the add queue and
// reports to the add delegate) or for a resume (download() runs at once on the main thread). Its
// requests run one at a time and report on the main thread; the segments they fetch are written
// and made durable in batches by a segment writer of its own.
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
  // One row of the episode's files: the absolute address and whether it is on disk.
  struct TsEntry {
    std::string url;
    bool done = false;
  };

  static constexpr double kProgressInterval = 2.0;
  static constexpr double kPlaylistTimeOut = 10.0;
  // Real playlists stay well below this (a few thousand segments); a larger reply is refused like
  // an unusable playlist, read no further than one byte past this.
  static constexpr size_t kMaxPlaylistBytes = 4 * 1024 * 1024;
  static constexpr double kMp4ProbeTimeOut = 30.0;
  // Segments fetched within this long of each other are committed together (file syncs, one
  // playlist rewrite, one transaction) by the writer, while the next ones are fetched; the last
  // request's end and a pause commit at once.
  static constexpr double kCommitInterval = 0.5;
  // So many bytes stored commit at once too, or as soon as the commit under way is answered: the
  // disk writes them while the next ones are fetched, so the last commit's sync has little left to
  // wait for, and a slow disk (a sync also writes what other programs left) never has more than one
  // of these queued behind another.
  static constexpr int64_t kCommitBytes = 8 * 1024 * 1024;
  // An mp4 file's writeback is started each time this much more of it has arrived, so the sync
  // before its row says done has little left to wait for.
  static constexpr int64_t kMp4WritebackBytes = 8 * 1024 * 1024;
  // Segment requests are made this many ahead, one more as each ends, not all at the start: a
  // thousand made at once cost as much fresh memory. The queue never waits for one, as its network
  // thread runs at most HttpRequestQueue::kMaxReportsWaiting requests ahead of the main loop.
  static constexpr size_t kRequestsAhead = 2 * HttpRequestQueue::kMaxReportsWaiting;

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
  // Stops silently: requests cancelled with no callback, delegates cleared. On the main thread the
  // segments stored so far are committed first; on any thread it returns once no commit runs, so
  // the local playlist has no other writer afterwards.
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

  // Each finds what is left to fetch; an outcome when that is nothing, and why.
  std::optional<DownloadOutcome> fetchTsFiles();
  // Relative lines resolve against the address the contents came from, after any redirect.
  std::optional<DownloadOutcome> fetchTsFilesFromM3u8Contents(const std::string& contents,
                                                              const std::string& playlistAddress);
  std::optional<DownloadOutcome> fetchMp4();

  // Request callbacks, on the main thread.
  // `check` followed the body as it arrived; empty when the reply continued a partial file.
  void requestDone(HttpRequest& request, const std::optional<MediaCheck>& check) REQUIRES(mainThread);
  void requestFailed(HttpRequest& request) REQUIRES(mainThread);
  void requestMp4Done(HttpRequest& request) REQUIRES(mainThread);
  void requestMp4Error(HttpRequest& request) REQUIRES(mainThread);
  // Thinned to one report per kProgressInterval on the process clock; chunks in between are dropped.
  void didReceiveBytes(HttpRequest& request, int64_t bytes) REQUIRES(mainThread);

  std::shared_ptr<const VideoCached> videoCached() const;
  void setVideoCached(std::shared_ptr<const VideoCached> video);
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

  std::vector<TsEntry> tsUrlArray() const;
  int64_t mp4FileSize() const;
  size_t downloadingCount() const;
  // Whether requests are queued or running.
  bool hasRequests() const;
  // From the start of the add work until the add delegate has heard its outcome.
  bool isReportingAdd() const { return reportingAdd_; }

 protected:
  // The add work, on the add queue's thread.
  void main() override;

 private:
  // Makes the move when the table allows it; whether it was made.
  bool moveTo(Phase to);
  // The end of the work with its outcome, logged; false when the downloader had stopped already.
  bool end(const DownloadOutcome& outcome);
  // Main thread: the end of the run, then the downloader leaves the table and its delegate hears.
  void endRun(const DownloadOutcome& outcome) REQUIRES(mainThread);
  // A start step that found nothing to fetch, or could not begin.
  StartResult skip(const DownloadOutcome& outcome);
  // Pending rows whose segment file is already in the folder, whole (a kill came between the
  // file and its commit), are committed as done, so the start does not fetch them again.
  void adoptStoredSegments(const std::filesystem::path& folder);
  // Removes the partial segment files a failed run left.
  void removePartialSegments();
  // Main thread: sends the add's outcome to its delegate.
  void finishAddDownload(const std::weak_ptr<AddDownloadDelegate>& delegate, StartResult started) REQUIRES(mainThread);
  std::string videoKey() const;
  void queueRequests(const std::string& m3u8Md5);
  // Queues requests for the next `count` segments not yet asked for, fewer when fewer are left.
  void requestSegments(size_t count) REQUIRES(mutex_);
  std::shared_ptr<HttpRequest> makeRequest(const std::string& url);
  // A segment's file, which the HTTP client wrote as it arrived and renamed into place, goes to the
  // writer when the reply was whole, to be checked as media and committed with its batch; anything
  // else is removed. The order that keeps a crash or power cut harmless: the file first (synced by
  // the commit), then the playlist's done rewrite (synced), then the row. A kill in between leaves
  // a row pending whose file is fetched again, its playlist rewrite then finding nothing to change.
  void storeSegment(HttpRequest& request, const std::optional<MediaCheck>& check) REQUIRES(mainThread);
  // A media check that follows the segment request's body as the HTTP client writes it, so the
  // file is not read back; it may be read once the request has finished.
  static std::shared_ptr<const std::optional<MediaCheck>> checkMediaAsItArrives(HttpRequest& request);
  // Asks the writer to commit what was handed to it since the last commit. Main thread.
  void commitSegments() REQUIRES(mainThread);
  // Made at the first segment.
  std::shared_ptr<SegmentWriter> segmentWriter();
  // Main thread, after a commit: when the video is whole now, finishes it; after the last
  // request's end and commit, the run ends incomplete; a commit that failed ends it at once.
  void segmentsCommitted(const SegmentBatch::Result& result) REQUIRES(mainThread);
  // Waits until no write or commit is queued or running; a delete drops the queued ones.
  void settleCommits(bool dropQueued);
  // Marks the segments' entries done; whether every entry of the episode is done now. The entries
  // mirror the episode's rows, so this answers isCompleted() without two counts over all rows.
  bool markDone(const std::vector<std::string>& urls);
  // Counts a segment request as ended; after the last one, commits and then the run ends.
  void segmentEnded() REQUIRES(mainThread);
  // The run's end once every request has ended and every commit is answered: incomplete.
  void endWithPendingRows() REQUIRES(mainThread);
  // The video is whole: its playlist takes the end tag and its row is marked finished. False, and
  // nothing marked, when its playlist still lacks a segment or a file its lines name. With
  // `filesKnown` the files are not looked for: each done row's file was synced before its commit in
  // this run or found by the start's repair, so a thousand segments cost no thousand lookups.
  bool finishVideo(bool filesKnown = false);
  // Rows that say done for a segment whose lines are pending or whose file is gone are made
  // pending again, so the start fetches them.
  void repairMissingSegments(const std::filesystem::path& folder);
  // Main thread: counts an mp4 file's bytes and starts its writeback every kMp4WritebackBytes.
  void startMp4Writeback(int64_t bytes) REQUIRES(mainThread);
  void leaveManager();
  double now() const;

  std::weak_ptr<DownloadControl> manager_;
  mutable Mutex mutex_;
  std::shared_ptr<const VideoCached> videoCached_ GUARDED_BY(mutex_);
  std::weak_ptr<AddDownloadDelegate> addDelegate_ GUARDED_BY(mutex_);
  std::weak_ptr<DownloadingDelegate> delegate_ GUARDED_BY(mutex_);
  Phase phase_ GUARDED_BY(mutex_) = Phase::Made;
  std::optional<DownloadOutcome> outcome_ GUARDED_BY(mutex_);
  std::shared_ptr<HttpRequestQueue> queue_ GUARDED_BY(mutex_);
  std::vector<TsEntry> tsUrlArray_ GUARDED_BY(mutex_);
  // The segments (and their bytes) handed to the writer since its last commit and in all, the
  // commits asked for and not yet answered, the mp4 bytes received since its last writeback start,
  // and whether every request has ended.
  size_t segmentsUncommitted_ GUARDED_BY(mainThread) = 0;
  int64_t bytesUncommitted_ GUARDED_BY(mainThread) = 0;
  size_t segmentsStored_ GUARDED_BY(mainThread) = 0;
  size_t commitsUnanswered_ GUARDED_BY(mainThread) = 0;
  int64_t unsyncedMp4Bytes_ GUARDED_BY(mainThread) = 0;
  bool requestsEnded_ GUARDED_BY(mainThread) = false;
  std::shared_ptr<SegmentWriter> writer_ GUARDED_BY(mutex_);
  int64_t mp4FileSize_ GUARDED_BY(mutex_) = 0;
  double lasteUpdate_ GUARDED_BY(mutex_) = 0;
  size_t downloadingCount_ GUARDED_BY(mutex_) = 0;
  // Set with the requests: how many segments they fetch.
  size_t segmentsToFetch_ GUARDED_BY(mutex_) = 0;
  // Where the next segment request starts looking in tsUrlArray_, the folder the segments go to,
  // and the segments whose partial files were there when the requests began (only those are
  // continued, so no request looks for a file that is not there).
  size_t nextToRequest_ GUARDED_BY(mutex_) = 0;
  std::filesystem::path segmentFolder_ GUARDED_BY(mutex_);
  std::set<std::string> partialSegments_ GUARDED_BY(mutex_);
  std::atomic<bool> reportingAdd_{false};
};

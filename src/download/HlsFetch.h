#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "download/EpisodeFetch.h"
#include "download/MediaCheck.h"
#include "download/SegmentBatch.h"
#include "download/SegmentWriter.h"
#include "platform/foundation/Mutex.h"
#include "platform/net/HttpRequestQueue.h"

// An HLS episode's road: its playlist fetched at the add and kept as a local playlist beside one
// row per segment, then its segments requested a few at a time, each written to its file as it
// arrives and committed in batches by a segment writer of its own (made at the first segment).
// Its start takes the segments a killed run left whole, fetches again the ones gone from the
// folder, and continues the partial files a pause left.
//
// Threads: the entries and the requests' place in them are guarded by mutex_, as the start step
// fills them on its thread while the main thread marks them; the counts of stored and committed
// segments are the main thread's. The commits' answers come from the writer's thread through the
// main loop.
class HlsFetch : public EpisodeFetch {
 public:
  static constexpr double kPlaylistTimeOut = 10.0;
  // Real playlists stay well below this (a few thousand segments); a larger reply is refused like
  // an unusable playlist, read no further than one byte past this.
  static constexpr size_t kMaxPlaylistBytes = 4 * 1024 * 1024;
  // Segments fetched within this long of each other are committed together (file syncs, one
  // playlist rewrite, one transaction) by the writer, while the next ones are fetched; the last
  // request's end and a pause commit at once.
  static constexpr double kCommitInterval = 0.5;
  // So many bytes stored commit at once too, or as soon as the commit under way is answered: the
  // disk writes them while the next ones are fetched, so the last commit's sync has little left to
  // wait for, and a slow disk (a sync also writes what other programs left) never has more than one
  // of these queued behind another.
  static constexpr int64_t kCommitBytes = 8 * 1024 * 1024;
  // Segment requests are made this many ahead, one more as each ends, not all at the start: a
  // thousand made at once cost as much fresh memory. The queue never waits for one, as its network
  // thread runs at most HttpRequestQueue::kMaxReportsWaiting requests ahead of the main loop.
  static constexpr size_t kRequestsAhead = 2 * HttpRequestQueue::kMaxReportsWaiting;

  using EpisodeFetch::EpisodeFetch;

  // Rows that say done for a segment the folder lacks are pending again, so the start fetches
  // them; segments on disk whose rows a kill left pending are taken as they are.
  void reconcile(const std::filesystem::path& folder) override;
  bool finishVideo() override;
  // A resume takes the rows; a new episode's playlist is fetched and registered first.
  std::optional<DownloadOutcome> findWork() override;
  void queueRequests(const std::filesystem::path& folder) override;
  // On the main thread the segments stored so far are committed first; on any thread it returns
  // once no commit runs, so the local playlist has no other writer afterwards.
  void stop(bool discarded) override;
  void removePartialFiles() override;
  size_t downloadingCount() const override;

 private:
  // One row of the episode's files: the absolute address and whether it is on disk.
  struct TsEntry {
    std::string url;
    bool done = false;
  };

  // Relative lines resolve against the address the contents came from, after any redirect.
  std::optional<DownloadOutcome> fetchTsFilesFromM3u8Contents(const std::string& contents,
                                                              const std::string& playlistAddress);
  // Rows that say done for a segment whose lines are pending or whose file is gone are made
  // pending again.
  void repairMissingSegments(const std::filesystem::path& folder);
  // Pending rows whose segment file is already in the folder, whole (a kill came between the
  // file and its commit), are committed as done.
  void adoptStoredSegments(const std::filesystem::path& folder);
  // The video is whole when `missing` names no segment: its playlist takes the end tag and its
  // row is marked finished. The end tag is written even for a finished row: an older build marked
  // the row first, and a kill in between left a finished video whose playlist never ends.
  bool finishWith(const std::filesystem::path& folder, const std::optional<std::set<std::string>>& missing);
  SegmentBatch::Episode episodeIn(const std::filesystem::path& folder) const;

  // Queues requests for the next `count` segments not yet asked for, fewer when fewer are left or
  // the run is no longer active.
  void requestSegments(size_t count) REQUIRES(mutex_);
  void requestDone(HttpRequest& request, const std::optional<MediaCheck>& check) REQUIRES(mainThread);
  // A disk that takes no more ends the run at once: every later segment would fail the same way.
  void requestFailed(HttpRequest& request) REQUIRES(mainThread);
  // A segment's file, which the HTTP client wrote as it arrived and renamed into place, goes to the
  // writer when the reply was whole, to be checked as media and committed with its batch; anything
  // else is removed. The order that keeps a crash or power cut harmless: the file first (synced by
  // the commit), then the playlist's done rewrite (synced), then the row. A kill in between leaves
  // a row pending whose file is fetched again, its playlist rewrite then finding nothing to change.
  void storeSegment(HttpRequest& request, const std::optional<MediaCheck>& check) REQUIRES(mainThread);
  // A media check that follows the segment request's body as the HTTP client writes it, so the
  // file is not read back; it may be read once the request has finished.
  static std::shared_ptr<const std::optional<MediaCheck>> checkMediaAsItArrives(HttpRequest& request);
  // Asks the writer to commit what was handed to it since the last commit.
  void commitSegments() REQUIRES(mainThread);
  SegmentWriter& segmentWriter();
  // After a commit: when the video is whole now, finishes it; after the last request's end and
  // commit, the run ends incomplete; a commit that failed ends it at once.
  void segmentsCommitted(const SegmentBatch::Result& result) REQUIRES(mainThread);
  // Marks the segments' entries done; whether every entry of the episode is done now. The entries
  // mirror the episode's rows, so this answers isCompleted() without two counts over all rows.
  bool markDone(const std::vector<std::string>& urls);
  // Counts a segment request as ended; after the last one, commits and then the run ends.
  void segmentEnded() REQUIRES(mainThread);
  // The run's end once every request has ended and every commit is answered: incomplete.
  void endWithPendingRows() REQUIRES(mainThread);
  SegmentWriter* writer() const;

  mutable Mutex mutex_;
  std::vector<TsEntry> tsUrlArray_ GUARDED_BY(mutex_);
  size_t downloadingCount_ GUARDED_BY(mutex_) = 0;
  // Set with the requests: how many segments they fetch.
  size_t segmentsToFetch_ GUARDED_BY(mutex_) = 0;
  // Where the next segment request starts looking in tsUrlArray_, the folder the segments go to,
  // and the segments whose partial files were there when the requests began (only those are
  // continued, so no request looks for a file that is not there).
  size_t nextToRequest_ GUARDED_BY(mutex_) = 0;
  std::filesystem::path segmentFolder_ GUARDED_BY(mutex_);
  std::set<std::string> partialSegments_ GUARDED_BY(mutex_);
  std::unique_ptr<SegmentWriter> writer_ GUARDED_BY(mutex_);
  // The segments (and their bytes) handed to the writer since its last commit and in all, the
  // commits asked for and not yet answered, and whether every request has ended.
  size_t segmentsUncommitted_ GUARDED_BY(mainThread) = 0;
  int64_t bytesUncommitted_ GUARDED_BY(mainThread) = 0;
  size_t segmentsStored_ GUARDED_BY(mainThread) = 0;
  size_t commitsUnanswered_ GUARDED_BY(mainThread) = 0;
  bool requestsEnded_ GUARDED_BY(mainThread) = false;
};

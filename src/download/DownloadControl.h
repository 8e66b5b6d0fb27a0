#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/model/VideoCached.h"
#include "download/AddDownloadDelegate.h"
#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/OperationQueue.h"
#include "platform/foundation/Mutex.h"

class VideoDownloader;

// The one download manager of the process. Its table maps a video key to the downloader of a video
// that is starting, waiting or active; one video is active at a time and the others wait.
//
// The table is read and changed from the add queue's worker and from the main thread, under one
// mutex that is held for single lookups and changes only, never across a request, a file write or
// a callback. A downloader claims its key in the table before it does any work, so at most one
// downloader exists per key, and "is another video active? then enter as active" is one step, so
// at most one video is active whatever the threads do.
class DownloadControl : public std::enable_shared_from_this<DownloadControl> {
 public:
  enum class EntryState { Starting, Waiting, Active };
  using Table = std::vector<std::pair<std::string, std::shared_ptr<VideoDownloader>>>;

  static std::shared_ptr<DownloadControl> sharedInstance();
  // For tests: pauses everything and drops the instance; the next sharedInstance() makes a new
  // one. Call it once the add queue is idle (or the main loop was reset), since it waits for the
  // add that is running.
  static void resetSharedInstance();

  // Playing and caching are allowed on Wi-Fi, or off it when "Wifi3GConfig.plist" allows mobile
  // data and the internet is reachable.
  static bool canPlayDownloadByNetworkConfigure();
  // The episode's folder, not created; nothing when a component is unsafe for a path.
  static std::optional<std::filesystem::path> videoDocFilePathForSite(const std::string& site,
                                                                      const std::string& videoid,
                                                                      const std::string& number);
  // Bytes of the mp4 episode on disk: the final file when completed, else the partial one; 0 when
  // it is missing.
  static uint64_t mp4CompletedSize(const std::string& site, const std::string& videoId, const std::string& number,
                                   bool completed);

  // Main thread. Caches a new episode: an unfinished one answers code 1 at once; otherwise the
  // add queue does the work and the delegate hears the outcome.
  void addDownload(const std::shared_ptr<VideoCached>& video, const std::weak_ptr<AddDownloadDelegate>& delegate)
      REQUIRES(mainThread);
  // Main thread. Resumes a cached video at once; an add of the same key that has not yet reported
  // keeps it.
  void addDownloadWithM3u8Md5(const std::string& m3u8Md5) REQUIRES(mainThread);
  // Pauses: the video's downloader stops silently and leaves the table; its rows stay as they are.
  void cancelDownload(const std::string& m3u8Md5);
  // The first waiting downloader in table order, or none.
  std::shared_ptr<VideoDownloader> nextDownloader() const;
  // Pauses every video; how many there were.
  int64_t cancelAllDownloads();
  // Deletes the episode: its downloader (an add queued or at work on it answers code 2), folder and
  // rows.
  void removeVideoBySite(const std::string& site, const std::string& videoid, const std::string& number);
  // The episode's folder and rows only.
  static void eraseEpisode(const std::string& site, const std::string& videoid, const std::string& number);
  // Finishes an HLS episode with the segments it has.
  void completedBySite(const std::string& site, const std::string& videoid, const std::string& number);
  // Finishes an mp4 episode with its partial file; it stays unfinished when there is no file to move.
  void completedMp4BySite(const std::string& site, const std::string& videoid, const std::string& number);

  // A copy of the table, in order.
  Table downloadVideos() const;
  std::shared_ptr<VideoDownloader> downloaderForKey(const std::string& m3u8Md5) const;
  OperationQueue& addQueue() { return addQueue_; }

  // For downloaders. claim() enters the key as starting; false when the table already holds it.
  bool claim(const std::string& m3u8Md5, const std::shared_ptr<VideoDownloader>& downloader);
  // Moves a claimed key to active, or to waiting while another video is active; nothing when the
  // claim was lost to a pause meanwhile.
  std::optional<EntryState> enter(const std::string& m3u8Md5, const VideoDownloader* downloader);
  // Drops the key's entry when it is still this downloader's: a start step that found nothing to do
  // gives its claim back, a run that ended leaves.
  void release(const std::string& m3u8Md5, const VideoDownloader* downloader);

  DownloadControl();
  ~DownloadControl();
  DownloadControl(const DownloadControl&) = delete;
  DownloadControl& operator=(const DownloadControl&) = delete;

 private:
  struct Entry {
    std::string key;
    std::shared_ptr<VideoDownloader> downloader;
    EntryState state = EntryState::Starting;
  };

  std::vector<Entry>::iterator find(const std::string& key) REQUIRES(mutex_);
  std::vector<Entry>::const_iterator find(const std::string& key) const REQUIRES(mutex_);
  // Removes the entry (only when it is this downloader's, if one is given) and hands it back to be
  // stopped outside the lock.
  std::shared_ptr<VideoDownloader> take(const std::string& key, const VideoDownloader* only = nullptr);
  // Pauses the key unless an add is still starting it or reporting it, in one step with that test.
  void pauseUnlessStarting(const std::string& key);

  mutable Mutex mutex_;
  std::vector<Entry> downloadVideos_ GUARDED_BY(mutex_);
  OperationQueue addQueue_;
};

#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/model/VideoCached.h"
#include "platform/foundation/Value.h"

// The download database "database.sqlite3" in the documents folder: one row per cached episode in
// VIDEOS and one per file to fetch (each HLS segment, or the one mp4 file) in TSFILES, keyed by
// episode and file, on one process-wide connection. Every value is bound, never formatted into a
// statement.
//
// Callable from any thread: each operation holds the handle's lock for its statements only, so a
// transaction never interleaves with another thread's statements, and nothing is called out to
// while the lock is held. Before initDatabase (or after it failed) every operation fails cleanly:
// changes answer false, reads 0, nothing or an empty result.
//
// Episode arguments (title id, site key, number) are texts or numbers; the video key is made from
// their "%@" texts.
//
// Every change answers whether it was stored; a caller that goes on without the change logs it.
class SqliteHandle {
 public:
  // Bytes of an mp4 episode on disk, as the download manager reports them.
  using Mp4CompletedSizeProvider = std::function<int64_t(const std::string& site, const std::string& videoId,
                                                         const std::string& number, bool finished)>;

  struct CachedVideoSummary {
    std::vector<std::shared_ptr<VideoCached>> videos;  // latest change first
    int64_t videocount = 0;
    int64_t videofilesize = 0;  // sum of each video's cached bytes / 1,024 (each truncated)
  };

  // Opens the database and creates or migrates its tables. False (after a log line) when the file
  // cannot be opened or its tables cannot be made; the handle then stays closed. A file that SQLite
  // reads as damaged (overwritten, cut short) is moved aside to "database.sqlite3.unreadable" and a
  // fresh database starts in its place. A file that opens only for reading serves the reads (logged).
  [[nodiscard]] static bool initDatabase();
  // Closes the connection; later calls fail cleanly until the next initDatabase.
  static void closeDatabase();
  // Why no change can be stored (the database did not open, or only for reading), as SQLite words
  // it; nothing while changes can be stored.
  static std::optional<std::string> writeError();
  // The video keys of every row of VIDEOS; nothing when they cannot be read.
  static std::optional<std::set<std::string>> videoKeys();
  static std::filesystem::path dataFilePath();

  static void setMp4CompletedSizeProvider(Mp4CompletedSizeProvider provider);

  // Registers an episode afresh as unfinished (its key from `videoid`, `site` and `number`).
  [[nodiscard]] static bool cachedVideo(const VideoCached& video);
  // Registers the files of an episode as pending, all in one transaction: all or none are stored.
  [[nodiscard]] static bool cachedTs(const std::vector<std::string>& urls, const std::string& m3u8Md5);
  // [{"url": address, "status": 0 or 1}, ...] in row order.
  static Value tsByM3u8Md5(const std::string& m3u8Md5);
  // A file row is the episode's (video key) and the file's (segment key): two episodes that name
  // the same address have a row each.
  [[nodiscard]] static bool updateTs(const std::string& m3u8Md5, const std::string& tsUrlMd5, int64_t contentLength);
  // Marks many files of the episode done (segment key, byte count) in one transaction: all or none.
  [[nodiscard]] static bool updateTs(const std::string& m3u8Md5, const std::vector<std::pair<std::string, int64_t>>& doneFiles);
  // Marks files of the episode pending again (segment keys), all or none: their rows said done but
  // their files are gone.
  [[nodiscard]] static bool resetTs(const std::string& m3u8Md5, const std::vector<std::string>& tsUrlMd5s);
  [[nodiscard]] static bool updateVideos(const std::string& m3u8Md5);
  // Finishes an HLS episode with the segments it has: the pending ones are dropped.
  [[nodiscard]] static bool completedBySite(const Value& site, const Value& videoid, const Value& number);
  [[nodiscard]] static bool completedMp4(const std::string& m3u8Md5, int64_t fileSize);
  [[nodiscard]] static bool removeVideoBySite(const Value& site, const Value& videoid, const Value& number);
  // The number of file rows of the episode with the status; 0 on failure.
  static int32_t tsCountByStatus(const Value& status, const Value& videoId, const Value& site, const Value& number);
  // True when the episode has no pending file row, also for an unknown episode and on failure.
  static bool completedByVideo(const Value& videoId, const Value& site, const Value& number);
  static std::shared_ptr<VideoCached> selectCachedByM3u8Md5(const std::string& m3u8Md5);
  static CachedVideoSummary allDownloadVideos(bool finished);
  // Estimated total bytes of an HLS episode: the fetched bytes plus their average per pending file;
  // 0 while nothing is fetched.
  static int64_t videoFileSize(const std::string& m3u8Md5);
  static int64_t videoFileCompletedSize(const std::string& m3u8Md5, const Value& status);
  static int64_t allDownloadVideosCount(bool finished);
  [[nodiscard]] static bool updateMp4Ts(const std::string& m3u8Md5, const std::string& tsUrlMd5, int64_t contentLength);
  static bool videoIsMp4(const std::string& m3u8Md5);
  // Adopts a "database.sqlite3" that an earlier release left in the caches folder: copied to the
  // documents folder once (flag "nexdaDatabaseFlag" in the user defaults), never over a database
  // already there.
  static void qozDatabaseFileHandle();
};

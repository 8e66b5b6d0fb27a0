#include "core/store/SqliteHandle.h"

#include <sqlite3.h>

#include <string_view>
#include <system_error>
#include <utility>

#include "core/crypto/NSString_MD5.h"
#include "core/store/SqliteStatement.h"
#include "core/store/UnreadableFile.h"
#include "core/util/CommonFunction.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/Mutex.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSUserDefaults.h"

namespace {

constexpr const char* kFileName = "database.sqlite3";
constexpr const char* kAdoptedFlag = "nexdaDatabaseFlag";

// Read-write, create, automatic proxy and full mutex, as the database has always been opened.
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_AUTOPROXY | SQLITE_OPEN_FULLMUTEX;
static_assert(kOpenFlags == 0x10026);

// Stored databases were made with exactly these statements; they must not change.
constexpr const char* kCreateVideos =
    "CREATE TABLE IF NOT EXISTS VIDEOS (m3u8UrlMd5 CHAR(32) PRIMARY KEY,videoid CHAR(255),videoTitle "
    "CHAR(255),number CHAR(255),numberTitle VARCHAR(255),site VARCHAR(255),m3u8Url TEXT,playUrl "
    "TEXT,lastUpdateTime CHAR(255),status INTEGER);";
// A file row is keyed by its episode and its address together: two episodes whose playlists name
// the same segment address each keep a row of their own (their files live in their own folders).
// Databases made when the segment key alone was the key are moved to this table when opened.
#define VIDEOAPP_TSFILES_COLUMNS                                                                    \
  "(tsUrlMd5 CHAR(32),m3u8UrlMd5 CHAR(32),tsUrl TEXT,tsFileSize INTEGER,startedTime CHAR(255),"   \
  "finishedTime CHAR(255),status INTEGER,PRIMARY KEY (tsUrlMd5, m3u8UrlMd5));"
constexpr const char* kCreateTsFiles = "CREATE TABLE IF NOT EXISTS TSFILES " VIDEOAPP_TSFILES_COLUMNS;
constexpr const char* kKeyTsFilesByEpisode =
    "CREATE TABLE TSFILES_BY_EPISODE " VIDEOAPP_TSFILES_COLUMNS
    "INSERT INTO TSFILES_BY_EPISODE (tsUrlMd5,m3u8UrlMd5,tsUrl,tsFileSize,startedTime,finishedTime,status) "
    "SELECT tsUrlMd5,m3u8UrlMd5,tsUrl,tsFileSize,startedTime,finishedTime,status FROM TSFILES ORDER BY rowid;"
    "DROP TABLE TSFILES;"
    "ALTER TABLE TSFILES_BY_EPISODE RENAME TO TSFILES;";
#undef VIDEOAPP_TSFILES_COLUMNS
constexpr const char* kTsFilesKeyColumns = "SELECT COUNT(*) FROM pragma_table_info('TSFILES') WHERE pk > 0";
// Write-ahead logging with normal syncing: a killed process loses nothing committed, and a
// commit costs no disk sync. Set before anything is written, so that a fresh database's schema
// costs none either (in the rollback journal each of its statements cost four); normal syncing
// first also spares the switch one of its syncs.
constexpr const char* kJournal = "PRAGMA synchronous=NORMAL; PRAGMA journal_mode=WAL;";
// The index serves the per-episode reads and counts; it keeps an episode's rows in table order
// and adds nothing to the tables, so stored databases read as before.
constexpr const char* kIndexTsFiles = "CREATE INDEX IF NOT EXISTS TSFILES_BY_VIDEO ON TSFILES (m3u8UrlMd5);";
constexpr const char* kHasVideosColumn = "SELECT COUNT(*) FROM pragma_table_info('VIDEOS') WHERE name=? COLLATE NOCASE";

// The columns later releases added to VIDEOS, each with the statement that adds it.
struct AddedColumn {
  const char* name;
  const char* alter;
};
constexpr AddedColumn kAddedColumns[] = {
    {"VIDEO_IS_MP4", "ALTER TABLE `VIDEOS` ADD `VIDEO_IS_MP4` INTEGER;"},
    {"VIDEO_SIZE", "ALTER TABLE `VIDEOS` ADD `VIDEO_SIZE` INTEGER;"},
};

constexpr const char* kInsertVideo =
    "INSERT OR REPLACE INTO VIDEOS (m3u8UrlMd5, "
    "videoid,videoTitle,number,numberTitle,site,m3u8Url,playUrl,lastUpdateTime,status,VIDEO_IS_MP4,VIDEO_SIZE) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";
constexpr const char* kInsertTs =
    "INSERT OR REPLACE INTO TSFILES (tsUrlMd5, m3u8UrlMd5,tsUrl,tsFileSize,startedTime,finishedTime,status) VALUES "
    "(?, ?, ?, ?, ?, ?, ?);";
constexpr const char* kSelectTs = "SELECT tsUrl,status FROM TSFILES WHERE m3u8UrlMd5=? ORDER BY rowid";
constexpr const char* kUpdateTs =
    "UPDATE TSFILES SET status=1,finishedTime=?,tsFileSize=? WHERE m3u8UrlMd5=? AND tsUrlMd5=?";
constexpr const char* kResetTs =
    "UPDATE TSFILES SET status=0,finishedTime='',tsFileSize=0 WHERE m3u8UrlMd5=? AND tsUrlMd5=?";
constexpr const char* kFinishVideo = "UPDATE VIDEOS SET status=1,lastUpdateTime=? WHERE m3u8UrlMd5=?";
constexpr const char* kDeletePendingTs = "DELETE FROM TSFILES WHERE m3u8UrlMd5=? AND status=0";
constexpr const char* kFinishMp4Video = "UPDATE VIDEOS SET status=1,lastUpdateTime=?,VIDEO_SIZE=? WHERE m3u8UrlMd5=?";
constexpr const char* kFinishMp4Ts = "UPDATE TSFILES SET status=1,finishedTime=? WHERE m3u8UrlMd5=?";
constexpr const char* kDeleteTs = "DELETE FROM TSFILES WHERE m3u8UrlMd5=?";
constexpr const char* kDeleteVideo = "DELETE FROM VIDEOS WHERE m3u8UrlMd5=?";
constexpr const char* kCountTsByStatus = "SELECT COUNT(*) AS count FROM TSFILES WHERE m3u8UrlMd5=? AND status=?";
constexpr const char* kCountPendingTs = "SELECT COUNT(*) AS count FROM TSFILES WHERE m3u8UrlMd5=? AND status=0";
constexpr const char* kSelectVideo =
    "SELECT videoid,videoTitle,number,numberTitle,site,m3u8Url,playUrl,status,VIDEO_IS_MP4,VIDEO_SIZE FROM VIDEOS "
    "WHERE m3u8UrlMd5=?";
constexpr const char* kSelectVideos =
    "SELECT m3u8UrlMd5,videoid,number,numberTitle,site,m3u8Url,playUrl,lastUpdateTime,status,videoTitle,VIDEO_IS_MP4,"
    "VIDEO_SIZE FROM VIDEOS WHERE status=? ORDER BY lastUpdateTime DESC";
constexpr const char* kSelectSizesByStatus = "SELECT tsFileSize FROM TSFILES WHERE m3u8UrlMd5=? AND status=?";
constexpr const char* kCountVideos = "SELECT COUNT(1) AS count FROM VIDEOS WHERE status=?";
constexpr const char* kGrowTs = "UPDATE TSFILES SET tsFileSize=tsFileSize+? WHERE m3u8UrlMd5=? AND tsUrlMd5=?";
constexpr const char* kSelectIsMp4 = "SELECT VIDEO_IS_MP4 FROM VIDEOS WHERE m3u8UrlMd5=?;";
constexpr const char* kSelectVideoKeys = "SELECT m3u8UrlMd5 FROM VIDEOS";

constexpr const char* kNotOpen = "the download database is not open";

// The one connection, and the lock that keeps each operation's statements together.
struct Connection {
  Mutex mutex;
  sqlite3* database GUARDED_BY(mutex) = nullptr;
  // Why no change can be stored; nothing while changes can be.
  std::optional<std::string> writeError GUARDED_BY(mutex) = kNotOpen;
};

Connection& connection() {
  static Connection instance;
  return instance;
}

struct ProviderSlot {
  Mutex mutex;
  SqliteHandle::Mp4CompletedSizeProvider provider GUARDED_BY(mutex);
};

ProviderSlot& providerSlot() {
  static ProviderSlot instance;
  return instance;
}

// Runs the work with the open database under the connection's lock; the fallback when it is closed.
template <class Result, class Work>
Result withDatabase(Result fallback, Work&& work) {
  auto& shared = connection();
  MutexLock lock(shared.mutex);
  if (!shared.database) return fallback;
  return work(shared.database);
}

// A record from the VIDEOS columns a query selected, read by name: the two video queries select
// them in different orders.
std::shared_ptr<VideoCached> videoOfRow(const SqliteStatement& row) {
  auto video = std::make_shared<VideoCached>();
  for (int column = 0; column < row.columnCount(); ++column) {
    const std::string name = row.columnName(column);
    if (name == "m3u8UrlMd5") video->m3u8UrlMd5 = row.text(column);
    else if (name == "videoid") video->videoid = row.text(column);
    else if (name == "videoTitle") video->videoTitle = row.text(column);
    else if (name == "number") video->number = row.text(column);
    else if (name == "numberTitle") video->numberTitle = row.text(column);
    else if (name == "site") video->site = row.text(column);
    else if (name == "m3u8Url") video->m3u8Url = row.text(column);
    else if (name == "playUrl") video->playUrl = row.text(column);
    else if (name == "lastUpdateTime") video->lastUpdateTime = row.text(column);
    else if (name == "status") video->status = row.integer(column);
    else if (name == "VIDEO_IS_MP4") video->isMp4 = row.integer(column) != 0;
    else if (name == "VIDEO_SIZE") video->filesize = row.integer(column);
  }
  return video;
}

bool executeScript(sqlite3* database, const char* sql) {
  return sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

template <class... Args>
bool run(sqlite3* database, std::string_view sql, const Args&... args) {
  return SqliteStatement(database, sql).bindAll(args...).execute();
}

// The first column of the first row as an integer; 0 when there is none or the query fails.
template <class... Args>
int64_t queryInteger(sqlite3* database, std::string_view sql, const Args&... args) {
  SqliteStatement query(database, sql);
  query.bindAll(args...);
  return query.step() ? query.integer(0) : 0;
}

// The sum of the first column over all rows, and the number of rows.
template <class... Args>
std::pair<int64_t, int64_t> querySum(sqlite3* database, std::string_view sql, const Args&... args) {
  SqliteStatement query(database, sql);
  query.bindAll(args...);
  int64_t sum = 0;
  int64_t rows = 0;
  while (query.step()) {
    sum += query.integer(0);
    ++rows;
  }
  return {sum, rows};
}

// The body's statements as one transaction, rolled back when one of them fails so that a failed
// change leaves the database as it was.
template <class Body>
bool inTransaction(sqlite3* database, Body&& body) {
  if (!executeScript(database, "BEGIN TRANSACTION")) return false;
  if (body() && executeScript(database, "END TRANSACTION")) return true;
  executeScript(database, "ROLLBACK TRANSACTION");
  return false;
}

// One prepared statement run once per item, bound by `bind`, all in one transaction.
template <class Items, class Bind>
bool executeEach(sqlite3* database, std::string_view sql, const Items& items, Bind&& bind) {
  return inTransaction(database, [&] {
    SqliteStatement statement(database, sql);
    for (const auto& item : items) {
      if (!bind(statement, item).execute()) return false;
      statement.reset();
    }
    return true;
  });
}

// The tables and their index, all or none: a kill during a fresh home's first start leaves no
// half-made schema. `error` takes the failure's text before the rollback replaces it.
bool createTables(sqlite3* database, std::string& error) {
  const bool made = inTransaction(database, [database, &error] {
    const bool created = executeScript(database, kCreateVideos) && executeScript(database, kCreateTsFiles) &&
                         executeScript(database, kIndexTsFiles);
    if (!created) error = sqlite3_errmsg(database);
    return created;
  });
  if (!made && error.empty()) error = sqlite3_errmsg(database);
  return made;
}

// What opening the file gave: the connection with its tables, or why there is none and whether the
// file's content is to blame.
struct Opened {
  sqlite3* database = nullptr;
  std::string error;
  bool damaged = false;
};

bool isDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

Opened notOpened(sqlite3* database, std::string error, bool damaged) {
  sqlite3_close(database);
  return Opened{nullptr, std::move(error), damaged};
}

int firstCheckRow(void* result, int columns, char** values, char** /*names*/) {
  if (columns > 0 && values[0]) *static_cast<std::string*>(result) = values[0];
  return 0;
}

// A quick check reads every page, so a file cut short or overwritten shows here rather than as
// rows that are silently missing later.
Opened openDatabase(const std::filesystem::path& path) {
  sqlite3* database = nullptr;
  if (sqlite3_open_v2(path.c_str(), &database, kOpenFlags, nullptr) != SQLITE_OK) {
    return notOpened(database, database ? sqlite3_errmsg(database) : "out of memory", false);
  }
  std::string check;
  if (sqlite3_exec(database, "PRAGMA quick_check(1)", firstCheckRow, &check, nullptr) != SQLITE_OK) {
    return notOpened(database, sqlite3_errmsg(database), isDamage(sqlite3_extended_errcode(database)));
  }
  if (check != "ok") return notOpened(database, check, true);
  // Without write-ahead logging the database still serves, only with more syncs.
  executeScript(database, kJournal);
  std::string error;
  if (!createTables(database, error)) return notOpened(database, error, isDamage(sqlite3_extended_errcode(database)));
  return Opened{database, {}, false};
}

// A damaged file goes aside with what belongs to it, so that a fresh database starts in its place
// and the old one is still there to look at.
bool moveAside(const std::filesystem::path& path, const std::string& damage) {
  std::error_code error;
  const auto aside = UnreadableFile::moveAside(path, error);
  if (!aside) {
    NSLog("the download database %@ is damaged (%@) and cannot be moved aside (%@)", path.string(), damage,
          error.message());
    return false;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path companion = path;
    companion += suffix;
    std::filesystem::path companionAside = *aside;
    companionAside += suffix;
    std::error_code ignored;
    if (std::filesystem::exists(companion, ignored)) std::filesystem::rename(companion, companionAside, ignored);
  }
  NSLog("the download database %@ is damaged (%@); moved aside to %@, a fresh one starts", path.string(), damage,
        aside->string());
  return true;
}

// Adds each missing column and keys the file rows by episode, all in one transaction: a kill can
// no longer leave one column added and not the other, nor the file rows half moved, and a table an
// older build left with one column gains the one it lacks. The moved rows keep their order.
bool migrate(sqlite3* database) {
  return inTransaction(database, [database] {
    for (const auto& column : kAddedColumns) {
      const bool present = queryInteger(database, kHasVideosColumn, std::string(column.name)) > 0;
      if (!present && !executeScript(database, column.alter)) return false;
    }
    if (queryInteger(database, kTsFilesKeyColumns) >= 2) return true;
    return executeScript(database, kKeyTsFilesByEpisode) && executeScript(database, kIndexTsFiles);
  });
}

std::string timeText() { return NSDate::description(NSDate::now()); }

Value textValue(const std::optional<std::string>& text) { return text ? Value(*text) : Value(); }

int64_t fetchedEstimate(sqlite3* database, const std::string& m3u8Md5) {
  const int64_t pending = queryInteger(database, kCountPendingTs, m3u8Md5);
  const auto [sum, done] = querySum(database, kSelectSizesByStatus, m3u8Md5, int64_t{1});
  if (done == 0) return 0;
  return sum + (sum / done) * pending;
}

int64_t mp4CompletedSize(const VideoCached& video, bool finished) {
  SqliteHandle::Mp4CompletedSizeProvider provider;
  {
    auto& slot = providerSlot();
    MutexLock lock(slot.mutex);
    provider = slot.provider;
  }
  if (!provider) return 0;
  return provider(video.site.value_or(""), video.videoid.value_or(""), video.number.value_or(""), finished);
}

}  // namespace

bool SqliteHandle::initDatabase() {
  auto& shared = connection();
  MutexLock lock(shared.mutex);
  sqlite3_close(shared.database);
  shared.database = nullptr;
  shared.writeError = kNotOpen;

  const auto path = dataFilePath();
  auto opened = openDatabase(path);
  if (opened.damaged && moveAside(path, opened.error)) opened = openDatabase(path);
  if (!opened.database) {
    NSLog("cannot open the download database %@: %@", path.string(), opened.error);
    shared.writeError = opened.error;
    return false;
  }
  sqlite3* database = opened.database;
  // Without the columns only the statements that add or read them fail; the rest still serve.
  if (!migrate(database)) NSLog("cannot migrate the download database %@", path.string());
  shared.database = database;
  // A file the process may not write opens for reading: the cache shows, but nothing can be added.
  if (sqlite3_db_readonly(database, "main") == 1) {
    shared.writeError = sqlite3_errstr(SQLITE_READONLY);
    NSLog("the download database %@ can only be read: no cache can be added", path.string());
  } else {
    shared.writeError.reset();
  }
  return true;
}

void SqliteHandle::closeDatabase() {
  auto& shared = connection();
  MutexLock lock(shared.mutex);
  sqlite3_close(shared.database);
  shared.database = nullptr;
  shared.writeError = kNotOpen;
}

std::optional<std::string> SqliteHandle::writeError() {
  auto& shared = connection();
  MutexLock lock(shared.mutex);
  return shared.writeError;
}

std::optional<std::set<std::string>> SqliteHandle::videoKeys() {
  return withDatabase(std::optional<std::set<std::string>>(), [](sqlite3* database) {
    SqliteStatement select(database, kSelectVideoKeys);
    std::set<std::string> keys;
    while (select.step()) keys.insert(select.text(0));
    // A query cut short by an error must not pass for the whole table.
    if (!select.completed()) return std::optional<std::set<std::string>>();
    return std::optional<std::set<std::string>>(std::move(keys));
  });
}

std::filesystem::path SqliteHandle::dataFilePath() { return AppHome::documents() / kFileName; }

void SqliteHandle::setMp4CompletedSizeProvider(Mp4CompletedSizeProvider provider) {
  auto& slot = providerSlot();
  MutexLock lock(slot.mutex);
  slot.provider = std::move(provider);
}

bool SqliteHandle::cachedVideo(const VideoCached& video) {
  const auto key = CommonFunction::m3u8MD5(textValue(video.videoid), textValue(video.site), textValue(video.number));
  const auto now = timeText();
  return withDatabase(false, [&](sqlite3* database) {
    return run(database, kInsertVideo, key, video.videoid, video.videoTitle, video.number, video.numberTitle,
               video.site, video.m3u8Url, video.playUrl, now, int64_t{0}, int64_t{video.isMp4 ? 1 : 0},
               video.filesize.value_or(0));
  });
}

bool SqliteHandle::cachedTs(const std::vector<std::string>& urls, const std::string& m3u8Md5) {
  const auto now = timeText();
  return withDatabase(false, [&](sqlite3* database) {
    return executeEach(database, kInsertTs, urls, [&](SqliteStatement& insert, const std::string& url) -> auto& {
      return insert.bindAll(NSString_MD5::MD5Hash(url), m3u8Md5, url, int64_t{0}, now, std::string(), int64_t{0});
    });
  });
}

Value SqliteHandle::tsByM3u8Md5(const std::string& m3u8Md5) {
  return withDatabase(Value::array(), [&](sqlite3* database) {
    Value files = Value::array();
    SqliteStatement select(database, kSelectTs);
    select.bindAll(m3u8Md5);
    while (select.step()) files.push_back(Value{{"url", select.text(0)}, {"status", select.integer(1)}});
    return files;
  });
}

bool SqliteHandle::updateTs(const std::string& m3u8Md5, const std::string& tsUrlMd5, int64_t contentLength) {
  const auto now = timeText();
  return withDatabase(false,
                      [&](sqlite3* database) { return run(database, kUpdateTs, now, contentLength, m3u8Md5, tsUrlMd5); });
}

bool SqliteHandle::updateTs(const std::string& m3u8Md5, const std::vector<std::pair<std::string, int64_t>>& doneFiles) {
  const auto now = timeText();
  return withDatabase(false, [&](sqlite3* database) {
    return executeEach(database, kUpdateTs, doneFiles, [&](SqliteStatement& update, const auto& file) -> auto& {
      return update.bindAll(now, file.second, m3u8Md5, file.first);
    });
  });
}

bool SqliteHandle::resetTs(const std::string& m3u8Md5, const std::vector<std::string>& tsUrlMd5s) {
  return withDatabase(false, [&](sqlite3* database) {
    return executeEach(database, kResetTs, tsUrlMd5s, [&](SqliteStatement& reset, const std::string& tsUrlMd5) -> auto& {
      return reset.bindAll(m3u8Md5, tsUrlMd5);
    });
  });
}

bool SqliteHandle::updateVideos(const std::string& m3u8Md5) {
  const auto now = timeText();
  return withDatabase(false, [&](sqlite3* database) { return run(database, kFinishVideo, now, m3u8Md5); });
}

bool SqliteHandle::completedBySite(const Value& site, const Value& videoid, const Value& number) {
  const auto key = CommonFunction::m3u8MD5(videoid, site, number);
  const auto now = timeText();
  return withDatabase(false, [&](sqlite3* database) {
    return inTransaction(database,
                         [&] { return run(database, kDeletePendingTs, key) && run(database, kFinishVideo, now, key); });
  });
}

bool SqliteHandle::completedMp4(const std::string& m3u8Md5, int64_t fileSize) {
  const auto now = timeText();
  return withDatabase(false, [&](sqlite3* database) {
    return inTransaction(database, [&] {
      return run(database, kFinishMp4Video, now, fileSize, m3u8Md5) && run(database, kFinishMp4Ts, now, m3u8Md5);
    });
  });
}

bool SqliteHandle::removeVideoBySite(const Value& site, const Value& videoid, const Value& number) {
  const auto key = CommonFunction::m3u8MD5(videoid, site, number);
  return withDatabase(false, [&](sqlite3* database) {
    return inTransaction(database, [&] { return run(database, kDeleteTs, key) && run(database, kDeleteVideo, key); });
  });
}

int32_t SqliteHandle::tsCountByStatus(const Value& status, const Value& videoId, const Value& site,
                                      const Value& number) {
  const auto key = CommonFunction::m3u8MD5(videoId, site, number);
  return withDatabase(int32_t{0}, [&](sqlite3* database) {
    return static_cast<int32_t>(queryInteger(database, kCountTsByStatus, key, status));
  });
}

bool SqliteHandle::completedByVideo(const Value& videoId, const Value& site, const Value& number) {
  const auto key = CommonFunction::m3u8MD5(videoId, site, number);
  return withDatabase(true, [&](sqlite3* database) { return queryInteger(database, kCountPendingTs, key) == 0; });
}

std::shared_ptr<VideoCached> SqliteHandle::selectCachedByM3u8Md5(const std::string& m3u8Md5) {
  return withDatabase(std::shared_ptr<VideoCached>(), [&](sqlite3* database) -> std::shared_ptr<VideoCached> {
    SqliteStatement select(database, kSelectVideo);
    select.bindAll(m3u8Md5);
    if (!select.step()) return nullptr;
    return videoOfRow(select);
  });
}

SqliteHandle::CachedVideoSummary SqliteHandle::allDownloadVideos(bool finished) {
  // Rows first, sizes after: the sizes take the lock again and the mp4 size calls out.
  auto videos = withDatabase(std::vector<std::shared_ptr<VideoCached>>(), [&](sqlite3* database) {
    std::vector<std::shared_ptr<VideoCached>> rows;
    SqliteStatement select(database, kSelectVideos);
    select.bindAll(int64_t{finished ? 1 : 0});
    while (select.step()) {
      auto video = videoOfRow(select);
      video->isDownloading = !finished;
      video->completed = finished;
      rows.push_back(std::move(video));
    }
    return rows;
  });

  CachedVideoSummary summary;
  for (auto& video : videos) {
    if (video->isMp4) {
      video->completedsize = mp4CompletedSize(*video, finished);
    } else {
      video->filesize = videoFileSize(*video->m3u8UrlMd5);
      video->completedsize = videoFileCompletedSize(*video->m3u8UrlMd5, Value(1));
    }
    ++summary.videocount;
    summary.videofilesize += *video->completedsize / 1024;
  }
  summary.videos = std::move(videos);
  return summary;
}

int64_t SqliteHandle::videoFileSize(const std::string& m3u8Md5) {
  return withDatabase(int64_t{0}, [&](sqlite3* database) { return fetchedEstimate(database, m3u8Md5); });
}

int64_t SqliteHandle::videoFileCompletedSize(const std::string& m3u8Md5, const Value& status) {
  return withDatabase(
      int64_t{0}, [&](sqlite3* database) { return querySum(database, kSelectSizesByStatus, m3u8Md5, status).first; });
}

int64_t SqliteHandle::allDownloadVideosCount(bool finished) {
  return withDatabase(
      int64_t{0}, [&](sqlite3* database) { return queryInteger(database, kCountVideos, int64_t{finished ? 1 : 0}); });
}

bool SqliteHandle::updateMp4Ts(const std::string& m3u8Md5, const std::string& tsUrlMd5, int64_t contentLength) {
  return withDatabase(false,
                      [&](sqlite3* database) { return run(database, kGrowTs, contentLength, m3u8Md5, tsUrlMd5); });
}

bool SqliteHandle::videoIsMp4(const std::string& m3u8Md5) {
  return withDatabase(false, [&](sqlite3* database) { return queryInteger(database, kSelectIsMp4, m3u8Md5) == 1; });
}

void SqliteHandle::qozDatabaseFileHandle() {
  const auto earlier = AppHome::caches() / kFileName;
  const auto defaults = NSUserDefaults::standardUserDefaults();
  std::error_code error;
  if (!std::filesystem::exists(earlier, error) || defaults->boolForKey(kAdoptedFlag)) return;
  std::filesystem::copy_file(earlier, dataFilePath(), std::filesystem::copy_options::skip_existing, error);
  if (error) {
    // Not flagged, so the next start tries again.
    NSLog("cannot copy %@ to the documents folder: %@", earlier.string(), error.message());
    return;
  }
  defaults->setBool(true, kAdoptedFlag);
  defaults->synchronize();
}

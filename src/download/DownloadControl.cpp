/*
 * Keeps the process's table of downloaders by video key and routes adds, resumes, pauses, deletes
 * and finishes through it. An add is checked on the main thread, then a VideoDownloader queued on
 * the add queue claims its key, enters as active or waiting, and releases its entry when done.
 * Pauses and deletes remove the entry under the mutex and stop the downloader after the lock is
 * dropped. Finishing writes the playlist end tag, or renames and syncs the mp4, before the row is
 * marked finished.
 */
#include "download/DownloadControl.h"

#include <algorithm>
#include <system_error>

#include "core/store/PListHandle.h"
#include "core/store/SqliteHandle.h"
#include "core/util/CommonFunction.h"
#include "download/CacheFolder.h"
#include "download/DiskSync.h"
#include "download/LocalPlaylist.h"
#include "download/VideoDownloader.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSLog.h"

namespace {

constexpr const char* kErrorBusy = "该资源正在缓存！";
constexpr const char* kErrorUnwritable = "缓存失败，下载数据库无法写入（%@）";

// The single instance sits behind its own mutex, so creating and resetting it from two threads
// never yields two managers.
struct SharedSlot {
  Mutex mutex;
  std::shared_ptr<DownloadControl> instance GUARDED_BY(mutex);
};

SharedSlot& sharedSlot() {
  static SharedSlot slot;
  return slot;
}

// Digest of video id, site and number in that order. CacheLeftovers builds the same key from
// folder names, so the order must stay the same.
std::string videoKeyOf(const std::string& site, const std::string& videoid, const std::string& number) {
  return CommonFunction::m3u8MD5(videoid, site, number);
}

}  // namespace

DownloadControl::DownloadControl() = default;

DownloadControl::~DownloadControl() = default;

std::shared_ptr<DownloadControl> DownloadControl::sharedInstance() {
  auto& slot = sharedSlot();
  MutexLock lock(slot.mutex);
  if (!slot.instance) {
    slot.instance = std::make_shared<DownloadControl>();
    // The size provider is installed only when an instance is made, so after a reset the next
    // sharedInstance() installs it again.
    SqliteHandle::setMp4CompletedSizeProvider(
        [](const std::string& site, const std::string& videoId, const std::string& number, bool finished) {
          return static_cast<int64_t>(mp4CompletedSize(site, videoId, number, finished));
        });
  }
  return slot.instance;
}

// The instance is moved out under the slot lock and stopped after it is released, so the cancels,
// which take the table mutex, never run while the slot mutex is held.
void DownloadControl::resetSharedInstance() {
  std::shared_ptr<DownloadControl> instance;
  {
    auto& slot = sharedSlot();
    MutexLock lock(slot.mutex);
    instance = std::move(slot.instance);
  }
  if (!instance) return;
  // Queued adds are cancelled before the table is paused, so a cancelled add does not claim a key
  // in the table just emptied.
  instance->addQueue_.cancelAllOperations();
  instance->cancelAllDownloads();
}

bool DownloadControl::canPlayDownloadByNetworkConfigure() {
  if (CommonFunction::wifiReachable()) return true;
  const auto values = PListHandle::getAllValues(kWifi3GConfigPlist, -1);
  // The first array element is the mobile-data switch. A missing plist, a non-array or an empty
  // array counts as off, so off Wi-Fi only a set switch and a reachable internet allow it.
  const bool mobile = values && values->is_array() && !values->empty() && boolValue((*values)[0]);
  return mobile && CommonFunction::internetReachable();
}

std::optional<std::filesystem::path> DownloadControl::videoDocFilePathForSite(const std::string& site,
                                                                              const std::string& videoid,
                                                                              const std::string& number) {
  return CacheFolder::episodeFolder(site, videoid, number);
}

uint64_t DownloadControl::mp4CompletedSize(const std::string& site, const std::string& videoId,
                                           const std::string& number, bool completed) {
  const auto folder = CacheFolder::episodeFolder(site, videoId, number);
  // Returns 0 for an unsafe component just as for a missing or unreadable file, so callers cannot
  // tell these cases from an empty file.
  if (!folder) return 0;
  const std::string key = videoKeyOf(site, videoId, number);
  const auto path = completed ? CacheFolder::mp4Path(*folder, key) : CacheFolder::mp4TemporaryPath(*folder, key);
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

void DownloadControl::addDownload(const std::shared_ptr<VideoCached>& video,
                                  const std::weak_ptr<AddDownloadDelegate>& delegate) {
  // A null video is dropped with no answer to the delegate. The other refusals below answer at
  // once and queue nothing.
  if (!video) return;
  if (const auto reason = SqliteHandle::writeError()) {
    if (auto receiver = delegate.lock()) {
      receiver->addDownloadFinished(nullptr, NSError(kAppErrorDomain, 2, format(kErrorUnwritable, *reason)));
    }
    return;
  }
  // Missing fields count as empty strings in the key.
  const std::string key =
      CommonFunction::m3u8MD5(video->videoid.value_or(""), video->site.value_or(""), video->number.value_or(""));
  const auto stored = SqliteHandle::selectCachedByM3u8Md5(key);
  // A stored row whose status is 0 or absent is an unfinished video, so the add answers code 1
  // (busy).
  if (stored && stored->status.value_or(0) == 0) {
    if (auto receiver = delegate.lock()) receiver->addDownloadFinished(nullptr, NSError(kAppErrorDomain, 1, kErrorBusy));
    return;
  }
  // A running or waiting download of this key is paused so the new downloader can claim the key.
  // An entry still starting or reporting its add is kept, and claim() then returns false for the
  // new downloader.
  pauseUnlessStarting(key);
  // The downloader holds only a weak reference, so a queued add does not keep a dropped instance
  // alive.
  auto downloader = std::make_shared<VideoDownloader>(weak_from_this());
  downloader->setVideoCached(video);
  downloader->setAddDelegate(delegate);
  addQueue_.addOperation(downloader);
}

void DownloadControl::addDownloadWithM3u8Md5(const std::string& m3u8Md5) {
  // An add of this key still at work on the add queue owns the video until it has reported; its
  // entry then makes the start step below give way.
  pauseUnlessStarting(m3u8Md5);
  // When initWithM3u8Md5 gives nothing, nothing starts.
  if (auto downloader = VideoDownloader::initWithM3u8Md5(weak_from_this(), m3u8Md5)) downloader->download(m3u8Md5);
}

void DownloadControl::cancelDownload(const std::string& m3u8Md5) {
  // take() removes the entry under the lock, so the stop runs without the table mutex held.
  if (auto downloader = take(m3u8Md5)) downloader->cancelDownload();
}

std::shared_ptr<VideoDownloader> DownloadControl::nextDownloader() const {
  MutexLock lock(mutex_);
  // claim() appends, so table order is claim order and the earliest-claimed waiting video comes
  // first.
  const auto waiting =
      std::find_if(downloadVideos_.begin(), downloadVideos_.end(),
                   [](const Entry& entry) { return entry.state == EntryState::Waiting; });
  return waiting == downloadVideos_.end() ? nullptr : waiting->downloader;
}

int64_t DownloadControl::cancelAllDownloads() {
  std::vector<std::string> keys;
  {
    MutexLock lock(mutex_);
    // Keys are copied under the lock and cancelled after it, because cancelDownload takes the lock
    // itself. A key gone by then is skipped by take() but still counted in the result.
    for (const auto& entry : downloadVideos_) keys.push_back(entry.key);
  }
  for (const auto& key : keys) cancelDownload(key);
  return static_cast<int64_t>(keys.size());
}

void DownloadControl::removeVideoBySite(const std::string& site, const std::string& videoid,
                                        const std::string& number) {
  const std::string key = videoKeyOf(site, videoid, number);
  // An add that does not hold its key yet is not in the table: it hears of the delete here, or it
  // would register the video again after the erase below.
  for (const auto& operation : addQueue_.operations()) {
    // Only VideoDownloader operations are checked, and other operations on the queue are left
    // alone.
    const auto add = std::dynamic_pointer_cast<VideoDownloader>(operation);
    if (add && add->cachesKey(key)) add->discardBeforeClaim();
  }
  // The registered downloader is discarded rather than paused, and only then are the folder and
  // rows erased.
  if (auto downloader = take(key)) downloader->discard();
  eraseEpisode(site, videoid, number);
}

void DownloadControl::eraseEpisode(const std::string& site, const std::string& videoid, const std::string& number) {
  // An unsafe component skips the folder but the rows are still removed. Folder errors are
  // ignored, while a failed row removal is logged.
  if (const auto folder = CacheFolder::episodeFolder(site, videoid, number)) {
    std::error_code ignored;
    std::filesystem::remove_all(*folder, ignored);
  }
  if (!SqliteHandle::removeVideoBySite(site, videoid, number)) {
    NSLog("cannot remove the rows of episode %@ of %@ at %@", number, videoid, site);
  }
}

void DownloadControl::completedBySite(const std::string& site, const std::string& videoid,
                                      const std::string& number) {
  // The downloader is paused and out of the table first. The playlist is then closed with the
  // segments already on disk, and a missing folder or failed end tag leaves the row unfinished.
  cancelDownload(videoKeyOf(site, videoid, number));
  const auto folder = CacheFolder::episodeFolder(site, videoid, number);
  // The end tag before the row: a kill in between leaves an unfinished row, never a finished
  // video that stops playing short of its end.
  if (!folder || !LocalPlaylist::finish(*folder)) return;
  if (!SqliteHandle::completedBySite(site, videoid, number)) {
    NSLog("cannot mark episode %@ of %@ at %@ finished", number, videoid, site);
  }
}

void DownloadControl::completedMp4BySite(const std::string& site, const std::string& videoid,
                                         const std::string& number) {
  const std::string key = videoKeyOf(site, videoid, number);
  cancelDownload(key);
  const auto folder = CacheFolder::episodeFolder(site, videoid, number);
  if (!folder) return;
  const auto finalPath = CacheFolder::mp4Path(*folder, key);
  const auto temporary = CacheFolder::mp4TemporaryPath(*folder, key);
  std::error_code error;
  // With no partial file, or an unreadable size, it returns and the row stays unfinished. The size
  // is read before the rename and is the value stored in the row.
  const auto size = std::filesystem::file_size(temporary, error);
  if (error) return;
  // On POSIX this replaces an existing final file of the same name.
  std::filesystem::rename(temporary, finalPath, error);
  // The row may say finished only once the file is on disk under its final name.
  if (error || !DiskSync::syncFile(finalPath) || !DiskSync::syncFolder(*folder)) return;
  // Reached only after the file's data and its new folder entry are synced, so the row never names
  // an mp4 that the disk lost.
  if (!SqliteHandle::completedMp4(key, static_cast<int64_t>(size))) NSLog("cannot mark the mp4 video %@ finished", key);
}

DownloadControl::Table DownloadControl::downloadVideos() const {
  MutexLock lock(mutex_);
  Table table;
  // A copy built under the lock, so callers can walk it without holding the mutex.
  for (const auto& entry : downloadVideos_) table.emplace_back(entry.key, entry.downloader);
  return table;
}

std::shared_ptr<VideoDownloader> DownloadControl::downloaderForKey(const std::string& m3u8Md5) const {
  MutexLock lock(mutex_);
  const auto entry = find(m3u8Md5);
  return entry == downloadVideos_.end() ? nullptr : entry->downloader;
}

bool DownloadControl::claim(const std::string& m3u8Md5, const std::shared_ptr<VideoDownloader>& downloader) {
  {
    MutexLock lock(mutex_);
    if (find(m3u8Md5) != downloadVideos_.end()) return false;
    // A new entry starts as Starting, which pauseUnlessStarting never pauses.
    downloadVideos_.push_back({m3u8Md5, downloader, EntryState::Starting});
  }
  // The downloader hears of its claim after the lock is dropped.
  downloader->claimed();
  return true;
}

std::optional<DownloadControl::EntryState> DownloadControl::enter(const std::string& m3u8Md5,
                                                                  const VideoDownloader* downloader) {
  MutexLock lock(mutex_);
  const auto entry = find(m3u8Md5);
  // Nothing is returned when the key is gone or now belongs to another downloader, so one paused
  // between claim and enter does not start.
  if (entry == downloadVideos_.end() || entry->downloader.get() != downloader) return std::nullopt;
  // The test and the state change share one lock, so two entries entering at once cannot both find
  // no active video. Example: with A active, B becomes Waiting with its waiting flag set; once A
  // has left the table, an enter for B makes it Active.
  const bool anotherActive = std::any_of(downloadVideos_.begin(), downloadVideos_.end(),
                                         [](const Entry& other) { return other.state == EntryState::Active; });
  entry->state = anotherActive ? EntryState::Waiting : EntryState::Active;
  entry->downloader->setIsWaiting(anotherActive);
  return entry->state;
}

void DownloadControl::release(const std::string& m3u8Md5, const VideoDownloader* downloader) {
  // Passing the downloader makes take() leave alone an entry that a newer downloader has since
  // claimed under the same key.
  take(m3u8Md5, downloader);
}

std::vector<DownloadControl::Entry>::iterator DownloadControl::find(const std::string& key) {
  return std::find_if(downloadVideos_.begin(), downloadVideos_.end(),
                      [&key](const Entry& entry) { return entry.key == key; });
}

std::vector<DownloadControl::Entry>::const_iterator DownloadControl::find(const std::string& key) const {
  return std::find_if(downloadVideos_.begin(), downloadVideos_.end(),
                      [&key](const Entry& entry) { return entry.key == key; });
}

std::shared_ptr<VideoDownloader> DownloadControl::take(const std::string& key, const VideoDownloader* only) {
  MutexLock lock(mutex_);
  const auto entry = find(key);
  // Without `only`, whatever downloader holds the key is taken. With it, another downloader's
  // entry stays and null is returned.
  if (entry == downloadVideos_.end() || (only && entry->downloader.get() != only)) return nullptr;
  auto downloader = std::move(entry->downloader);
  downloadVideos_.erase(entry);
  return downloader;
}

void DownloadControl::pauseUnlessStarting(const std::string& key) {
  std::shared_ptr<VideoDownloader> paused;
  {
    // One step with the test, so a claim made meanwhile on the add queue is never paused.
    MutexLock lock(mutex_);
    const auto entry = find(key);
    // An Active or Waiting entry is paused. A Starting entry, or one whose downloader is still
    // reporting its add, is left to that add.
    if (entry == downloadVideos_.end() || entry->state == EntryState::Starting ||
        entry->downloader->isReportingAdd()) {
      return;
    }
    paused = std::move(entry->downloader);
    downloadVideos_.erase(entry);
  }
  // The stop runs after the lock is released, as with take().
  paused->cancelDownload();
}

/*
 * Holds the library tab's rows and summary, and tells one weakly held observer of each change.
 * Every read replaces rows_ with the database's list for the chosen list, then lays the download
 * manager's live state over each row, so list_ must be set before a read. A re-read compares the
 * rows' keys before and after. A lone removal of the leaving video is told as that row, any other
 * difference as a reset, and no difference as nothing. Each path that touches the rows ends in
 * summaryChanged, which measures the speed again and tells the summary.
 */
#include "library/LibraryState.h"

#include <algorithm>

#include "core/store/SqliteHandle.h"
#include "core/util/CommonFunction.h"
#include "download/DownloadControl.h"
#include "download/VideoDownloader.h"
#include "platform/foundation/Format.h"
#include "platform/net/HttpRequest.h"

namespace {

// The rows' keys in order, so two reads can be compared by video rather than by record.
std::vector<std::string> keysOf(const std::vector<std::shared_ptr<VideoCached>>& videos) {
  std::vector<std::string> keys;
  keys.reserve(videos.size());
  for (const auto& video : videos) keys.push_back(LibraryState::keyOf(*video));
  return keys;
}

// The row of the key when taking it out of `before` leaves exactly `after`.
std::optional<size_t> soleRemoval(std::vector<std::string> before, const std::vector<std::string>& after,
                                  const std::string& key) {
  // Example: before {a, b, c}, after {a, c} and key b give row 1; after {a, c, d}, or key x, give
  // nothing, and the caller resets.
  const auto found = std::find(before.begin(), before.end(), key);
  if (found == before.end()) return std::nullopt;
  const auto row = static_cast<size_t>(found - before.begin());
  before.erase(found);
  if (before != after) return std::nullopt;
  return row;
}

}  // namespace

std::string LibraryState::keyOf(const VideoCached& video) { return video.m3u8UrlMd5.value_or(""); }

LibraryState::LibraryState(std::shared_ptr<DownloadControl> manager) : manager_(std::move(manager)) {}

template <class Call>
void LibraryState::tell(Call call) const {
  // Once the observer is gone, every message is dropped.
  if (const auto observer = observer_.lock()) call(*observer);
}

std::shared_ptr<VideoCached> LibraryState::rowAt(long row) const {
  // Both negative and past-the-end rows give null rather than reading out of range.
  if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return nullptr;
  return rows_[static_cast<size_t>(row)];
}

std::optional<size_t> LibraryState::rowOfKey(const std::string& key) const {
  const auto found =
      std::find_if(rows_.begin(), rows_.end(), [&key](const auto& video) { return keyOf(*video) == key; });
  if (found == rows_.end()) return std::nullopt;
  return static_cast<size_t>(found - rows_.begin());
}

std::shared_ptr<VideoCached> LibraryState::recordOfKey(const std::string& key) const {
  const auto row = rowOfKey(key);
  return row ? rows_[*row] : nullptr;
}

void LibraryState::showList(List list) {
  list_ = list;
  // The badge counts finishes not yet seen in the finished list, so showing that list clears it
  // before the read.
  if (showsFinished()) {
    unseenFinishes_ = 0;
    tell([](LibraryStateObserver& observer) { observer.badgeDidChange(); });
  }
  reload();
}

void LibraryState::reload() {
  read();
  tell([](LibraryStateObserver& observer) { observer.rowsDidReset(); });
  summaryChanged();
}

void LibraryState::refresh() { readAndCompare(std::nullopt); }

void LibraryState::videoLeft(const std::string& key, LibraryStateObserver::RowExit exit) {
  readAndCompare(Leaving{key, exit});
}

void LibraryState::readAndCompare(const std::optional<Leaving>& leaving) {
  const auto before = keysOf(rows_);
  read();
  const auto after = keysOf(rows_);
  // Only a leaving video can yield a single-row removal; a plain refresh goes straight to the
  // reset test.
  const auto removed = leaving ? soleRemoval(before, after, leaving->key) : std::nullopt;
  if (removed) {
    tell([row = *removed, exit = leaving->exit](LibraryStateObserver& observer) { observer.rowWasRemoved(row, exit); });
  } else if (after != before) {
    tell([](LibraryStateObserver& observer) { observer.rowsDidReset(); });
  }
  summaryChanged();
}

void LibraryState::videoProgressed(const std::string& key) {
  const auto row = rowOfKey(key);
  if (!row) return;
  // Rows come and go only with their count: a report moves none, as the list is ordered by when
  // each video was registered.
  if (SqliteHandle::allDownloadVideosCount(showsFinished()) != static_cast<int64_t>(rows_.size())) {
    // E.g. 5 videos in the database against 4 rows held means a row came or went, so the whole
    // list is read and compared again.
    refresh();
    return;
  }
  takeSizes(*rows_[*row]);
  // Another download may have started or queued meanwhile: its row is told too.
  for (size_t other = 0; other < rows_.size(); ++other) {
    // takeLiveState runs for every row, the reporter included, so each row's flags are current
    // even when only the reporter is told.
    if (takeLiveState(*rows_[other]) || other == *row) {
      tell([other](LibraryStateObserver& observer) { observer.rowDidChange(other); });
    }
  }
  summaryChanged();
}

void LibraryState::videoStateChanged(const std::string& key) {
  if (const auto row = rowOfKey(key)) {
    takeLiveState(*rows_[*row]);
    tell([row = *row](LibraryStateObserver& observer) { observer.rowDidChange(row); });
  }
  summaryChanged();
}

void LibraryState::countFinish() {
  ++unseenFinishes_;
  tell([](LibraryStateObserver& observer) { observer.badgeDidChange(); });
}

void LibraryState::read() {
  // The records come fresh from the database, so the old rows' live flags are dropped until
  // takeLiveState sets them below.
  rows_ = SqliteHandle::allDownloadVideos(showsFinished()).videos;
  for (const auto& video : rows_) takeLiveState(*video);
}

bool LibraryState::takeLiveState(VideoCached& video) const {
  // A row counts as downloading whenever the manager holds a downloader for its key, and as
  // waiting only when that downloader says so; no downloader gives false for both.
  const auto downloader = manager_->downloaderForKey(keyOf(video));
  const bool downloading = downloader != nullptr;
  const bool waiting = downloader && downloader->isWaiting();
  const bool changed = video.isDownloading != downloading || video.isWaiting != waiting;
  video.isDownloading = downloading;
  video.isWaiting = waiting;
  return changed;
}

// As the whole read reckons them.
void LibraryState::takeSizes(VideoCached& video) const {
  // An mp4 row takes only its completed size, from the manager, and keeps the file size of the
  // last read; other rows take both sizes from the database by key.
  if (video.isMp4) {
    video.completedsize = static_cast<int64_t>(DownloadControl::mp4CompletedSize(
        video.site.value_or(""), video.videoid.value_or(""), video.number.value_or(""), showsFinished()));
    return;
  }
  const std::string key = keyOf(video);
  video.filesize = SqliteHandle::videoFileSize(key);
  video.completedsize = SqliteHandle::videoFileCompletedSize(key, Value(1));
}

std::string LibraryState::sizeLine() const {
  int64_t kilobytes = 0;
  // Each row is cut to whole kilobytes before the sum: two rows of 1500 bytes give 2, not 2.9. The
  // sum is narrowed to 32 bits for the formatter.
  for (const auto& video : rows_) kilobytes += video->completedsize.value_or(0) / 1024;
  return format("共%d个视频，已占用%@", static_cast<int64_t>(rows_.size()),
                CommonFunction::formatFileKBSize(static_cast<int32_t>(kilobytes)));
}

std::string LibraryState::badgeText() const { return format("%ld", static_cast<long>(unseenFinishes_)); }

std::optional<std::string> LibraryState::speedText(uint64_t averageBytesPerSecond) {
  // Under 1024 bytes per second kb is 0, so the speed is 0 and there is no text. E.g. 2048 bytes
  // per second gives 2 x 1.67 = 3.34, shown as 3.3KB/s.
  const uint64_t kb = averageBytesPerSecond / 1024;
  double factor = 1;
  if (averageBytesPerSecond >= 102400) {
    factor = 1.11;
  } else if (averageBytesPerSecond >= 51200) {
    factor = 1.25;
  } else if (averageBytesPerSecond >= 10240) {
    factor = 1.33;
  } else if (averageBytesPerSecond >= 1024) {
    factor = 1.67;
  }
  // Held in single precision, as the label's number always was: 195 x 1.11 shows as 216.4.
  const auto speed = static_cast<float>(static_cast<double>(kb) * factor);
  if (!(speed > 0)) return std::nullopt;
  return format("%0.01fKB/s", static_cast<double>(speed));
}

void LibraryState::summaryChanged() {
  showsSpeed_ = std::any_of(rows_.begin(), rows_.end(), [](const auto& video) { return video->isDownloading; });
  if (showsSpeed_) {
    const auto average = HttpRequest::averageBandwidthUsedPerSecond();
    // A negative average counts as 0. When no text comes back, speed_ keeps its last value.
    if (const auto text = speedText(average > 0 ? static_cast<uint64_t>(average) : 0)) speed_ = *text;
  }
  tell([](LibraryStateObserver& observer) { observer.summaryDidChange(); });
}

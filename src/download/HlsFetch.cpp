#include "download/HlsFetch.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <variant>

#include "core/store/SqliteHandle.h"
#include "download/CacheFolder.h"
#include "download/DownloadedFile.h"
#include "download/LocalPlaylist.h"
#include "download/MasterPlaylist.h"
#include "download/MediaPlaylist.h"
#include "download/SegmentMedia.h"
#include "download/VideoDownloader.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSLog.h"

namespace {

using Cause = DownloadOutcome::Cause;

struct FetchedPlaylist {
  std::string text;
  // Where the text came from after redirects: what its relative lines resolve against.
  std::string address;
};

// The reply whatever its status, as the add takes it; a request that failed is an outcome.
std::variant<FetchedPlaylist, DownloadOutcome> fetchPlaylist(const std::string& url) {
  auto request = HttpRequest::requestWithURL(url);
  request->setTimeOutSeconds(HlsFetch::kPlaylistTimeOut);
  // One byte past the limit is enough to refuse it: a larger reply is never held whole.
  request->setMaxBodyBytes(HlsFetch::kMaxPlaylistBytes + 1);
  request->startSynchronous();
  if (request->error()) return DownloadOutcome::failedRequest(*request);
  return FetchedPlaylist{request->responseString(), request->finalURL()};
}

}  // namespace

void HlsFetch::reconcile(const std::filesystem::path& folder) {
  repairMissingSegments(folder);
  adoptStoredSegments(folder);
}

bool HlsFetch::finishVideo() {
  const auto folder = downloader_.episodeFolder();
  return folder && finishWith(*folder, LocalPlaylist::missingSegments(*folder));
}

bool HlsFetch::finishWith(const std::filesystem::path& folder, const std::optional<std::set<std::string>>& missing) {
  if (!missing || !missing->empty() || !LocalPlaylist::finish(folder)) return false;
  return markFinished();
}

std::optional<DownloadOutcome> HlsFetch::findWork() {
  std::vector<TsEntry> entries;
  for (const auto& row : SqliteHandle::tsByM3u8Md5(downloader_.videoKey())) {
    entries.push_back({valueForKey(row, "url").get<std::string>(), integerValue(valueForKey(row, "status")) == 1});
  }
  if (!entries.empty()) {
    // Every row done and still not finished: its playlist could not take the end tag.
    const bool pending = std::any_of(entries.begin(), entries.end(), [](const TsEntry& entry) { return !entry.done; });
    MutexLock lock(mutex_);
    tsUrlArray_ = std::move(entries);
    if (pending) return std::nullopt;
    return DownloadOutcome::failed(Cause::Disk, "every segment is done and the playlist cannot be finished");
  }
  auto playlist = fetchPlaylist(downloader_.videoCached()->m3u8Url.value_or(""));
  if (auto* failed = std::get_if<DownloadOutcome>(&playlist)) return *failed;
  const auto& fetched = std::get<FetchedPlaylist>(playlist);
  return fetchTsFilesFromM3u8Contents(fetched.text, fetched.address);
}

std::optional<DownloadOutcome> HlsFetch::fetchTsFilesFromM3u8Contents(const std::string& contents,
                                                                      const std::string& playlistAddress) {
  const auto oversized = DownloadOutcome::failed(Cause::Network, "the playlist is over its size limit");
  if (contents.size() > kMaxPlaylistBytes) return oversized;
  std::string text = contents;
  std::string base = playlistAddress;
  const auto master = MasterPlaylist::choose(text, base);
  if (master.separateRenditions) return DownloadOutcome::refused(MediaPlaylist::Refusal::SeparateRenditions);
  if (master.isMaster) {
    if (!master.variant) return DownloadOutcome::failed(Cause::Network, "the master playlist names no variant");
    auto variant = fetchPlaylist(*master.variant);
    if (auto* failed = std::get_if<DownloadOutcome>(&variant)) return *failed;
    text = std::move(std::get<FetchedPlaylist>(variant).text);
    base = std::get<FetchedPlaylist>(variant).address;
  }
  if (text.size() > kMaxPlaylistBytes) return oversized;
  const MediaPlaylist playlist(text, base);
  // Nothing to fetch (an error page holds no segment either): no rows, and no playlist left
  // behind for an episode that is not cached.
  if (playlist.segments().empty()) return DownloadOutcome::failed(Cause::Network, "the playlist holds no segment");
  // A copy that would not play as the original does is not begun: no rows, no folder.
  if (playlist.refusal() != MediaPlaylist::Refusal::None) return DownloadOutcome::refused(playlist.refusal());

  std::vector<std::string> addresses;
  std::set<std::string> seen;
  for (const auto& segment : playlist.segments()) {
    if (seen.insert(segment.address).second) addresses.push_back(segment.address);
  }

  const auto folder = downloader_.fileSavePath();
  if (!folder) return DownloadOutcome::failedOnDisk("cannot make the episode folder");
  if (!LocalPlaylist::write(*folder, LocalPlaylist::pendingForm(playlist))) {
    return DownloadOutcome::failedOnDisk("cannot write the local playlist");
  }
  if (!SqliteHandle::cachedVideo(*downloader_.videoCached()) ||
      !SqliteHandle::cachedTs(addresses, downloader_.videoKey())) {
    return DownloadOutcome::failed(Cause::Disk, "cannot register the episode's rows");
  }

  std::vector<TsEntry> entries;
  for (auto& address : addresses) entries.push_back({std::move(address), false});
  MutexLock lock(mutex_);
  tsUrlArray_ = std::move(entries);
  return std::nullopt;
}

void HlsFetch::repairMissingSegments(const std::filesystem::path& folder) {
  const auto missing = LocalPlaylist::missingSegments(folder);
  if (!missing) return;
  const std::string videoKey = downloader_.videoKey();
  std::vector<std::string> reset;
  for (const auto& row : SqliteHandle::tsByM3u8Md5(videoKey)) {
    if (integerValue(valueForKey(row, "status")) != 1) continue;
    std::string key = CacheFolder::segmentKey(valueForKey(row, "url").get<std::string>());
    if (missing->contains(key)) reset.push_back(std::move(key));
  }
  if (!reset.empty() && !SqliteHandle::resetTs(videoKey, reset)) {
    NSLog("cannot mark %lu missing segments of video %@ pending again", reset.size(), videoKey);
  }
}

void HlsFetch::adoptStoredSegments(const std::filesystem::path& folder) {
  SegmentBatch batch;
  for (const auto& row : SqliteHandle::tsByM3u8Md5(downloader_.videoKey())) {
    if (integerValue(valueForKey(row, "status")) == 1) continue;
    std::string url = valueForKey(row, "url").get<std::string>();
    std::string key = CacheFolder::segmentKey(url);
    // The client renames a segment's file into place only once it arrived whole; what is no media
    // (a page, a body cut short) is fetched again.
    const auto path = CacheFolder::segmentPath(folder, key);
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) continue;
    if (!SegmentMedia::isMedia(path, SegmentMedia::isTransportStream(url, std::nullopt))) {
      std::filesystem::remove(path, error);
      continue;
    }
    batch.add({std::move(url), std::move(key), static_cast<int64_t>(size)});
  }
  if (batch.empty()) return;
  // A failed commit leaves the rows pending: they are fetched, as they would have been.
  const auto adopted = batch.commit(episodeIn(folder));
  if (adopted.failure) {
    NSLog("segments of video %@ found on disk stay pending: %@", downloader_.videoKey(), *adopted.failure);
  }
}

SegmentBatch::Episode HlsFetch::episodeIn(const std::filesystem::path& folder) const {
  const auto video = downloader_.videoCached();
  return {downloader_.videoKey(), folder, video->site.value_or(""), video->videoid.value_or(""),
          video->number.value_or("")};
}

void HlsFetch::queueRequests(const std::filesystem::path& folder) {
  auto partials = CacheFolder::partialSegmentKeys(folder);
  // Under the lock, so that the count is set before any request can report.
  MutexLock lock(mutex_);
  downloadingCount_ = static_cast<size_t>(
      std::count_if(tsUrlArray_.begin(), tsUrlArray_.end(), [](const TsEntry& entry) { return !entry.done; }));
  segmentsToFetch_ = downloadingCount_;
  nextToRequest_ = 0;
  segmentFolder_ = folder;
  partialSegments_ = std::move(partials);
  requestSegments(kRequestsAhead);
}

void HlsFetch::requestSegments(size_t count) {
  for (; count > 0 && nextToRequest_ < tsUrlArray_.size(); ++nextToRequest_) {
    const TsEntry& entry = tsUrlArray_[nextToRequest_];
    if (entry.done) continue;
    auto request = makeRequest(entry.url);
    // Straight to its file as it arrives, whatever its size: the client renames it into place
    // once complete, and a partial file a pause or a kill left is continued with a Range.
    const std::string key = CacheFolder::segmentKey(entry.url);
    request->setDownloadDestinationPath(CacheFolder::segmentPath(segmentFolder_, key));
    request->setTemporaryFileDownloadPath(CacheFolder::segmentTemporaryPath(segmentFolder_, key));
    request->setAllowResumeForFileDownloads(partialSegments_.contains(key));
    request->setFinishedHandler(weakly([this, check = checkMediaAsItArrives(*request)](HttpRequest& done) {
      MainThread::assertCurrent();  // the client's callbacks run on the main loop
      requestDone(done, *check);
    }));
    request->setFailedHandler(weakly([this](HttpRequest& failed) {
      MainThread::assertCurrent();
      requestFailed(failed);
    }));
    if (!downloader_.queueRequest(std::move(request))) return;
    --count;
  }
}

std::shared_ptr<const std::optional<MediaCheck>> HlsFetch::checkMediaAsItArrives(HttpRequest& request) {
  auto check = std::make_shared<std::optional<MediaCheck>>();
  request.setDownloadPieceHandler([check](HttpRequest& fetching, std::string_view piece, int64_t offset) {
    // A reply that continues a partial file leaves the check empty: the writer reads that file.
    if (offset == 0) {
      check->emplace(SegmentMedia::isTransportStream(fetching.url(), fetching.responseHeader("Content-Type")));
    }
    if (*check) (*check)->add(piece);
  });
  return check;
}

void HlsFetch::requestDone(HttpRequest& request, const std::optional<MediaCheck>& check) {
  storeSegment(request, check);
  segmentEnded();
}

void HlsFetch::requestFailed(HttpRequest& request) {
  const auto failure = DownloadOutcome::failedRequest(request);
  if (failure.cause() == Cause::Disk) {
    downloader_.endRun(failure);
    return;
  }
  segmentEnded();
}

void HlsFetch::storeSegment(HttpRequest& request, const std::optional<MediaCheck>& check) {
  // The folder holds the file the client just put there: it needs no creating.
  const auto folder = downloader_.episodeFolder();
  if (!folder) return;
  const auto size = DownloadedFile::wholeSize(request);
  // Not what was asked for: gone, its row pending for the next start.
  if (!size) {
    std::error_code ignored;
    std::filesystem::remove(request.downloadDestinationPath(), ignored);
    return;
  }
  if (segmentsUncommitted_ == 0) {
    RunLoop::main().after(kCommitInterval, weakly([this] {
                            MainThread::assertCurrent();  // a timer of the main loop
                            commitSegments();
                          }));
  }
  ++segmentsUncommitted_;
  ++segmentsStored_;
  bytesUncommitted_ += *size;
  segmentWriter().adopt(*folder, {request.url(), CacheFolder::segmentKey(request.url()), *size},
                        check ? std::optional<bool>(check->isMedia()) : std::nullopt,
                        SegmentMedia::isTransportStream(request.url(), request.responseHeader("Content-Type")));
  if (bytesUncommitted_ >= kCommitBytes && commitsUnanswered_ == 0) commitSegments();
}

void HlsFetch::commitSegments() {
  // A delete removed the folder and the rows: nothing is left to commit to.
  if (downloader_.phase() == VideoDownloader::Phase::Discarded || segmentsUncommitted_ == 0) return;
  const auto folder = downloader_.episodeFolder();
  if (!folder) return;
  segmentsUncommitted_ = 0;
  bytesUncommitted_ = 0;
  bool finishes = false;
  {
    MutexLock lock(mutex_);
    finishes = segmentsStored_ == segmentsToFetch_;
  }
  ++commitsUnanswered_;
  // The writer answers on its commit thread; the answer is the main loop's.
  auto answer = weakly([this](const SegmentBatch::Result& result) {
    MainThread::assertCurrent();  // posted to the main loop below
    segmentsCommitted(result);
  });
  segmentWriter().commit(episodeIn(*folder), finishes, [answer](SegmentBatch::Result result) {
    RunLoop::main().post([answer, result = std::move(result)] { answer(result); });
  });
}

SegmentWriter& HlsFetch::segmentWriter() {
  MutexLock lock(mutex_);
  if (!writer_) writer_ = std::make_unique<SegmentWriter>();
  return *writer_;
}

SegmentWriter* HlsFetch::writer() const {
  MutexLock lock(mutex_);
  return writer_.get();
}

void HlsFetch::segmentsCommitted(const SegmentBatch::Result& result) {
  if (commitsUnanswered_ > 0) --commitsUnanswered_;
  if (result.failure) {
    const auto failure = DownloadOutcome::failed(Cause::Disk, *result.failure);
    // After a stop no outcome is logged, yet why the rows stay pending is worth a line.
    if (!downloader_.endRun(failure)) {
      NSLog("video %@ after its stop %@", downloader_.videoKey(), failure.description());
    }
    return;
  }
  if (bytesUncommitted_ >= kCommitBytes && commitsUnanswered_ == 0) commitSegments();
  if (markDone(result.urls)) {
    // Each done row's file was synced before its commit in this run or found by the start's
    // repair, so a thousand segments cost no thousand lookups.
    const auto folder = downloader_.episodeFolder();
    const bool finished = folder && finishWith(*folder, LocalPlaylist::pendingSegments(*folder));
    downloader_.endRun(finished ? DownloadOutcome::finished()
                                : DownloadOutcome::failed(Cause::Disk, "the playlist cannot be finished"));
    return;
  }
  if (requestsEnded_ && commitsUnanswered_ == 0) endWithPendingRows();
}

bool HlsFetch::markDone(const std::vector<std::string>& urls) {
  if (urls.empty()) return false;
  const std::set<std::string> done(urls.begin(), urls.end());
  MutexLock lock(mutex_);
  bool allDone = !tsUrlArray_.empty();
  for (auto& entry : tsUrlArray_) {
    if (!entry.done && done.contains(entry.url)) entry.done = true;
    allDone = allDone && entry.done;
  }
  return allDone;
}

void HlsFetch::segmentEnded() {
  {
    MutexLock lock(mutex_);
    requestSegments(1);
    if (downloadingCount_ > 0) --downloadingCount_;
    if (downloadingCount_ > 0) return;
  }
  requestsEnded_ = true;
  commitSegments();
  if (commitsUnanswered_ == 0) endWithPendingRows();
}

void HlsFetch::endWithPendingRows() {
  // Rows not done stay pending for the next start.
  size_t pending = 0;
  {
    MutexLock lock(mutex_);
    pending = static_cast<size_t>(
        std::count_if(tsUrlArray_.begin(), tsUrlArray_.end(), [](const TsEntry& entry) { return !entry.done; }));
  }
  downloader_.endRun(DownloadOutcome::incomplete(pending));
}

void HlsFetch::stop(bool discarded) {
  // What is stored is kept: a pause need not cost the segments of the last commit interval.
  if (RunLoop::main().isMainThread()) {
    MainThread::assertCurrent();  // what the test found, for the compiler
    commitSegments();
  }
  // A delete drops the commits queued: their folder and rows are going.
  if (auto* writer = this->writer()) writer->settle(discarded);
  MutexLock lock(mutex_);
  tsUrlArray_.clear();
}

void HlsFetch::removePartialFiles() {
  const auto folder = downloader_.episodeFolder();
  if (!folder) return;
  for (const auto& key : CacheFolder::partialSegmentKeys(*folder)) {
    std::error_code ignored;
    std::filesystem::remove(CacheFolder::segmentTemporaryPath(*folder, key), ignored);
  }
}

size_t HlsFetch::downloadingCount() const {
  MutexLock lock(mutex_);
  return downloadingCount_;
}

#include "download/VideoDownloader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <set>
#include <system_error>
#include <utility>
#include <variant>

#include "core/store/SqliteHandle.h"
#include "core/util/CommonFunction.h"
#include "download/CacheFolder.h"
#include "download/DiskSync.h"
#include "download/DownloadControl.h"
#include "download/DownloadedFile.h"
#include "download/LocalPlaylist.h"
#include "download/MasterPlaylist.h"
#include "download/MediaCheck.h"
#include "download/MediaPlaylist.h"
#include "download/SegmentMedia.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSLog.h"

namespace {

constexpr const char* kDownloadUserAgent =
    "Mozilla/5.0 (iPhone; CPU iPhone OS 5_0_1 like Mac OS X) AppleWebKit/534.46 (KHTML, like Gecko) Mobile/9A405";
constexpr const char* kSegmentUserAgent = "AppleCoreMedia/1.0.0.9A405 (iPhone; U; CPU OS 5_0_1 like Mac OS X; zh_cn)";
constexpr const char* kProbeUserAgent = "AppleCoreMedia/1.0.0.11A501 (iPhone; U; CPU OS 7_0_2 like Mac OS X; zh_cn)";

constexpr const char* kErrorBusy = "该资源正在缓存！";
constexpr const char* kErrorExists = "本地已完成中已存在该资源！";

using Phase = VideoDownloader::Phase;
using Cause = DownloadOutcome::Cause;

struct Move {
  Phase to;
  std::initializer_list<Phase> from;
};

// The table of the header, by target phase.
const Move kMoves[] = {
    {Phase::Starting, {Phase::Made}},
    {Phase::Waiting, {Phase::Starting}},
    {Phase::Active, {Phase::Starting}},
    {Phase::Ended, {Phase::Made, Phase::Starting, Phase::Active}},
    {Phase::Stopped, {Phase::Made, Phase::Starting, Phase::Waiting, Phase::Active, Phase::Ended}},
    {Phase::Discarded,
     {Phase::Made, Phase::Starting, Phase::Waiting, Phase::Active, Phase::Ended, Phase::Stopped}},
};

// Why a request failed, for the log and the delegate: the disk when the client could not write
// what arrived, else the network with the client's words or the reply's status.
DownloadOutcome failureOf(const HttpRequest& request) {
  const auto& error = request.error();
  if (error && error->domain() == HttpRequest::kErrorDomain && error->code() == HttpRequest::FileError) {
    return DownloadOutcome::failed(Cause::Disk, error->localizedDescription());
  }
  if (error) return DownloadOutcome::failed(Cause::Network, error->localizedDescription());
  return DownloadOutcome::failed(Cause::Network, "status " + std::to_string(request.responseStatusCode()));
}

// The system's words for the last error, after the step that met it.
std::string systemFailure(const std::string& step) { return step + ": " + std::strerror(errno); }

std::string textOf(const std::optional<std::string>& text) { return text.value_or(""); }

// Content-Length as a byte count; 0 when it is missing or no plain decimal number.
int64_t contentLengthOf(const HttpRequest& request) {
  const Value& header = valueForKey(request.responseHeaders(), "Content-Length");
  if (!header.is_string()) return 0;
  const std::string& digits = header.get_ref<const std::string&>();
  if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoll(digits);
}

struct FetchedPlaylist {
  std::string text;
  // Where the text came from after redirects: what its relative lines resolve against.
  std::string address;
};

// The reply whatever its status, as the add takes it; a request that failed is an outcome.
std::variant<FetchedPlaylist, DownloadOutcome> fetchPlaylist(const std::string& url) {
  auto request = HttpRequest::requestWithURL(url);
  request->setTimeOutSeconds(VideoDownloader::kPlaylistTimeOut);
  // One byte past the limit is enough to refuse it: a larger reply is never held whole.
  request->setMaxBodyBytes(VideoDownloader::kMaxPlaylistBytes + 1);
  request->startSynchronous();
  if (request->error()) return failureOf(*request);
  return FetchedPlaylist{request->responseString(), request->finalURL()};
}

// Releases a claimed key unless the start step got as far as entering the table.
class ClaimGuard {
 public:
  ClaimGuard(std::shared_ptr<DownloadControl> manager, std::string key, const VideoDownloader* owner)
      : manager_(std::move(manager)), key_(std::move(key)), owner_(owner) {}
  ~ClaimGuard() {
    if (!kept_) manager_->release(key_, owner_);
  }
  ClaimGuard(const ClaimGuard&) = delete;
  ClaimGuard& operator=(const ClaimGuard&) = delete;
  void keep() { kept_ = true; }

 private:
  std::shared_ptr<DownloadControl> manager_;
  std::string key_;
  const VideoDownloader* owner_;
  bool kept_ = false;
};

}  // namespace

VideoDownloader::VideoDownloader(std::weak_ptr<DownloadControl> manager) : manager_(std::move(manager)) {}

VideoDownloader::~VideoDownloader() {
  if (queue_) queue_->cancelAllOperations();
}

std::shared_ptr<VideoDownloader> VideoDownloader::initWithM3u8Md5(std::weak_ptr<DownloadControl> manager,
                                                                 const std::string& m3u8Md5) {
  auto video = SqliteHandle::selectCachedByM3u8Md5(m3u8Md5);
  if (!video) return nullptr;
  video->m3u8UrlMd5 = m3u8Md5;
  auto downloader = std::make_shared<VideoDownloader>(std::move(manager));
  downloader->setVideoCached(std::move(video));
  return downloader;
}

void VideoDownloader::main() {
  auto video = videoCached();
  if (!video) return;
  const std::string key = CommonFunction::m3u8MD5(textOf(video->videoid), textOf(video->site), textOf(video->number));
  // Once its requests are queued the video may end, or be paused, before the answer runs on the main
  // thread; that stop clears the delegate and the segment list. So the answer goes to the delegate
  // the add was given, and is read from where the start step left the video.
  std::weak_ptr<AddDownloadDelegate> delegate;
  {
    MutexLock lock(mutex_);
    delegate = addDelegate_;
  }
  reportingAdd_ = true;
  const auto started = download(key);
  auto self = shared_from_this();
  RunLoop::main().performOnMainThreadAndWait([self, delegate, started] {
    MainThread::assertCurrent();
    self->finishAddDownload(delegate, started);
    self->reportingAdd_ = false;
  });
  reportingAdd_ = false;
}

bool VideoDownloader::allowed(Phase from, Phase to) {
  for (const auto& move : kMoves) {
    if (move.to == to) return std::ranges::find(move.from, from) != move.from.end();
  }
  return false;
}

const char* VideoDownloader::name(Phase phase) {
  switch (phase) {
    case Phase::Made:
      return "made";
    case Phase::Starting:
      return "starting";
    case Phase::Waiting:
      return "waiting";
    case Phase::Active:
      return "active";
    case Phase::Ended:
      return "ended";
    case Phase::Stopped:
      return "stopped";
    case Phase::Discarded:
      return "discarded";
  }
  return "unknown";
}

bool VideoDownloader::moveTo(Phase to) {
  Phase from;
  {
    MutexLock lock(mutex_);
    from = phase_;
    if (from == to) return false;
    if (allowed(from, to)) {
      phase_ = to;
      return true;
    }
  }
  // After a stop, late events (a reply, a commit's answer) find nothing left to move.
  if (from != Phase::Stopped && from != Phase::Discarded) {
    NSLog("video %@: no move from %@ to %@", videoKey(), std::string(name(from)), std::string(name(to)));
  }
  return false;
}

bool VideoDownloader::end(const DownloadOutcome& outcome) {
  if (!moveTo(Phase::Ended)) return false;
  {
    MutexLock lock(mutex_);
    outcome_ = outcome;
  }
  NSLog("video %@ %@", videoKey(), outcome.description());
  return true;
}

void VideoDownloader::endRun(const DownloadOutcome& outcome) {
  auto self = shared_from_this();
  auto delegate = this->delegate();
  if (!end(outcome)) return;
  leaveManager();
  if (outcome.kind() == DownloadOutcome::Kind::Failed && outcome.cause() == Cause::Disk) removePartialSegments();
  if (!delegate) return;
  if (outcome.kind() == DownloadOutcome::Kind::Finished) {
    delegate->downloadFinished(self);
  } else {
    delegate->downloadFailed(self, outcome.error());
  }
}

VideoDownloader::StartResult VideoDownloader::skip(const DownloadOutcome& outcome) {
  end(outcome);
  return StartResult::Skipped;
}

VideoDownloader::StartResult VideoDownloader::download(const std::string& m3u8Md5) {
  auto video = videoCached();
  auto manager = manager_.lock();
  if (!video || !manager) return StartResult::Skipped;
  if (video->m3u8UrlMd5 != m3u8Md5) {
    auto keyed = std::make_shared<VideoCached>(*video);
    keyed->m3u8UrlMd5 = m3u8Md5;
    setVideoCached(keyed);
    video = std::move(keyed);
  }
  const auto folder = CacheFolder::episodeFolder(textOf(video->site), textOf(video->videoid), textOf(video->number));
  if (!folder) return skip(DownloadOutcome::failed(Cause::Disk, "no safe folder for the episode"));
  if (!manager->claim(m3u8Md5, shared_from_this())) return StartResult::Busy;
  ClaimGuard claim(manager, m3u8Md5, this);
  // Deleted or paused before its claim.
  if (phase() != Phase::Starting) return StartResult::Skipped;
  // The claim makes this the folder's only writer, so what a killed run's writes left is garbage.
  AtomicFile::removeLeftovers(*folder);

  // A whole video needs no network: it is only finished, or its end tag restored. Rows that say
  // done for a segment the folder lacks are pending again first, so such a video is fetched;
  // segments on disk whose rows a kill left pending are taken as they are.
  if (!video->isMp4) {
    repairMissingSegments(*folder);
    adoptStoredSegments(*folder);
  }
  if (isCompleted() && finishVideo()) return skip(DownloadOutcome::finished());
  if (!DownloadControl::canPlayDownloadByNetworkConfigure()) {
    return skip(DownloadOutcome::failed(Cause::Network, "the network settings allow no caching now"));
  }
  const auto nothingToFetch = video->isMp4 ? fetchMp4() : fetchTsFiles();
  if (nothingToFetch) return skip(*nothingToFetch);

  // A delete that came while the rows and the folder were made: they are its to remove, or
  // the registration would bring back what it deleted.
  if (phase() == Phase::Discarded) {
    DownloadControl::eraseEpisode(textOf(video->site), textOf(video->videoid), textOf(video->number));
    return StartResult::Skipped;
  }
  const auto state = manager->enter(m3u8Md5, this);
  if (!state) return StartResult::Taken;
  claim.keep();
  if (*state == DownloadControl::EntryState::Waiting) return StartResult::Taken;
  {
    MutexLock lock(mutex_);
    lasteUpdate_ = now();
  }
  HttpRequest::setDefaultUserAgentString(kDownloadUserAgent);
  queueRequests(m3u8Md5);
  return StartResult::Taken;
}

void VideoDownloader::queueRequests(const std::string& m3u8Md5) {
  auto video = videoCached();
  const auto folder = fileSavePath();
  if (!folder) return;
  std::shared_ptr<HttpRequest> mp4Request;
  if (video->isMp4) {
    mp4Request = makeRequest(textOf(video->m3u8Url));
    mp4Request->setDownloadDestinationPath(CacheFolder::mp4Path(*folder, m3u8Md5));
    mp4Request->setTemporaryFileDownloadPath(CacheFolder::mp4TemporaryPath(*folder, m3u8Md5));
    mp4Request->setAllowResumeForFileDownloads(true);
    mp4Request->setFinishedHandler(shared_from_this(), &VideoDownloader::requestMp4Done);
    mp4Request->setFailedHandler(shared_from_this(), &VideoDownloader::requestMp4Error);
  }
  auto partials = video->isMp4 ? std::set<std::string>() : CacheFolder::partialSegmentKeys(*folder);

  // Under the lock, so a pause on the main thread either comes first (nothing is queued) or
  // finds the queue and cancels it; the count is set before any request can report.
  MutexLock lock(mutex_);
  if (phase_ != Phase::Active) return;
  if (!queue_) queue_ = HttpRequestQueue::queue();
  if (mp4Request) {
    downloadingCount_ = 0;
    segmentsToFetch_ = 0;
    queue_->addOperation(std::move(mp4Request));
    return;
  }
  downloadingCount_ = static_cast<size_t>(
      std::count_if(tsUrlArray_.begin(), tsUrlArray_.end(), [](const TsEntry& entry) { return !entry.done; }));
  segmentsToFetch_ = downloadingCount_;
  nextToRequest_ = 0;
  segmentFolder_ = *folder;
  partialSegments_ = std::move(partials);
  requestSegments(kRequestsAhead);
}

void VideoDownloader::requestSegments(size_t count) {
  if (phase_ != Phase::Active || !queue_) return;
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
    request->setFinishedHandler(
        [weak = weak_from_this(), check = checkMediaAsItArrives(*request)](HttpRequest& done) {
          MainThread::assertCurrent();
          if (auto downloader = weak.lock()) downloader->requestDone(done, *check);
        });
    request->setFailedHandler(shared_from_this(), &VideoDownloader::requestFailed);
    queue_->addOperation(std::move(request));
    --count;
  }
}

std::shared_ptr<HttpRequest> VideoDownloader::makeRequest(const std::string& url) {
  auto request = HttpRequest::requestWithURL(url);
  request->setAllowCompressedResponse(false);
  request->addRequestHeader("User-Agent", kSegmentUserAgent);
  request->addRequestHeader("Accept", "*/*");
  request->addRequestHeader("Accept-Encoding", "identity");
  request->setBytesReceivedHandler(shared_from_this(), &VideoDownloader::didReceiveBytes);
  return request;
}

std::shared_ptr<const std::optional<MediaCheck>> VideoDownloader::checkMediaAsItArrives(HttpRequest& request) {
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

bool VideoDownloader::cachesKey(const std::string& m3u8Md5) const {
  auto video = videoCached();
  return video && CommonFunction::m3u8MD5(textOf(video->videoid), textOf(video->site), textOf(video->number)) == m3u8Md5;
}

void VideoDownloader::discard() {
  moveTo(Phase::Discarded);
  cancelDownload();
}

void VideoDownloader::cancelDownload() {
  // What is stored is kept: a pause need not cost the segments of the last commit interval.
  if (RunLoop::main().isMainThread()) {
    MainThread::assertCurrent();  // what the test found, for the compiler
    commitSegments();
  }
  settleCommits(phase() == Phase::Discarded);
  Operation::cancel();
  moveTo(Phase::Stopped);
  std::shared_ptr<HttpRequestQueue> queue;
  {
    MutexLock lock(mutex_);
    queue = std::move(queue_);
    addDelegate_.reset();
    delegate_.reset();
    tsUrlArray_.clear();
  }
  if (queue) queue->cancelAllOperations();
}

bool VideoDownloader::isCompleted() const {
  auto video = videoCached();
  if (!video) return false;
  const Value videoid = textOf(video->videoid);
  const Value site = textOf(video->site);
  const Value number = textOf(video->number);
  return SqliteHandle::tsCountByStatus(Value("0"), videoid, site, number) == 0 &&
         SqliteHandle::tsCountByStatus(Value("1"), videoid, site, number) > 0;
}

std::optional<std::filesystem::path> VideoDownloader::episodeFolder() const {
  auto video = videoCached();
  if (!video) return std::nullopt;
  return CacheFolder::episodeFolder(textOf(video->site), textOf(video->videoid), textOf(video->number));
}

std::optional<std::filesystem::path> VideoDownloader::fileSavePath() const {
  auto video = videoCached();
  if (!video) return std::nullopt;
  return CacheFolder::createEpisodeFolder(textOf(video->site), textOf(video->videoid), textOf(video->number));
}

std::optional<DownloadOutcome> VideoDownloader::fetchTsFiles() {
  std::vector<TsEntry> entries;
  for (const auto& row : SqliteHandle::tsByM3u8Md5(videoKey())) {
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
  auto playlist = fetchPlaylist(textOf(videoCached()->m3u8Url));
  if (auto* failed = std::get_if<DownloadOutcome>(&playlist)) return *failed;
  const auto& fetched = std::get<FetchedPlaylist>(playlist);
  return fetchTsFilesFromM3u8Contents(fetched.text, fetched.address);
}

std::optional<DownloadOutcome> VideoDownloader::fetchTsFilesFromM3u8Contents(const std::string& contents,
                                                                            const std::string& playlistAddress) {
  auto video = videoCached();
  const std::string key = videoKey();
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

  const auto folder = fileSavePath();
  if (!folder) return DownloadOutcome::failed(Cause::Disk, systemFailure("cannot make the episode folder"));
  if (!LocalPlaylist::write(*folder, LocalPlaylist::pendingForm(playlist))) {
    return DownloadOutcome::failed(Cause::Disk, systemFailure("cannot write the local playlist"));
  }
  if (!SqliteHandle::cachedVideo(*video) || !SqliteHandle::cachedTs(addresses, key)) {
    return DownloadOutcome::failed(Cause::Disk, "cannot register the episode's rows");
  }

  std::vector<TsEntry> entries;
  for (auto& address : addresses) entries.push_back({std::move(address), false});
  MutexLock lock(mutex_);
  tsUrlArray_ = std::move(entries);
  return std::nullopt;
}

std::optional<DownloadOutcome> VideoDownloader::fetchMp4() {
  auto video = videoCached();
  const std::string key = videoKey();
  if (auto stored = SqliteHandle::selectCachedByM3u8Md5(key)) {
    MutexLock lock(mutex_);
    mp4FileSize_ = stored->filesize.value_or(0);
    if (mp4FileSize_ > 0) return std::nullopt;
    return DownloadOutcome::failed(Cause::Disk, "the stored video has no size");
  }

  int64_t size = 0;
  int status = 0;
  auto probe = HttpRequest::requestWithURL(textOf(video->m3u8Url));
  probe->setTimeOutSeconds(kMp4ProbeTimeOut);
  probe->addRequestHeader("User-Agent", kProbeUserAgent);
  probe->addRequestHeader("Accept", "*/*");
  // The size is all the probe is for: its body is never read.
  // A page in the movie's place (an error or a login page) is no movie, whatever its length.
  probe->setResponseHeadersHandler([&size, &status](HttpRequest& request, const Value&) {
    status = request.responseStatusCode();
    if (status == 200 && !SegmentMedia::isPageType(request.responseHeader("Content-Type"))) {
      size = contentLengthOf(request);
    }
    request.cancel();
  });
  probe->startSynchronous();
  if (size < 1) {
    if (status == 0) return failureOf(*probe);
    return DownloadOutcome::failed(Cause::Network, "the probe found no movie (status " + std::to_string(status) + ")");
  }

  auto sized = std::make_shared<VideoCached>(*video);
  sized->filesize = size;
  setVideoCached(sized);
  if (!SqliteHandle::cachedVideo(*sized) || !SqliteHandle::cachedTs({textOf(sized->m3u8Url)}, key)) {
    return DownloadOutcome::failed(Cause::Disk, "cannot register the episode's rows");
  }
  MutexLock lock(mutex_);
  mp4FileSize_ = size;
  return std::nullopt;
}

void VideoDownloader::finishAddDownload(const std::weak_ptr<AddDownloadDelegate>& delegate, StartResult started) {
  std::optional<NSError> error;
  const auto ended = outcome();
  // A video taken answers no error whatever its rows say now: its own requests may have finished it.
  if (phase() == Phase::Discarded) {
    error = NSError(kAppErrorDomain, DownloadOutcome::kErrorCode, DownloadOutcome::kDeadLinkText);
  } else if (started != StartResult::Taken) {
    if (isCompleted()) {
      error = NSError(kAppErrorDomain, 1, kErrorExists);
    } else if (started == StartResult::Busy) {
      error = NSError(kAppErrorDomain, 1, kErrorBusy);
    } else {
      error = ended ? ended->error() : DownloadOutcome::failed(Cause::Network, "not started").error();
    }
  }
  if (auto receiver = delegate.lock()) receiver->addDownloadFinished(shared_from_this(), error);
}

void VideoDownloader::requestDone(HttpRequest& request, const std::optional<MediaCheck>& check) {
  storeSegment(request, check);
  segmentEnded();
}

void VideoDownloader::requestFailed(HttpRequest& request) {
  // A disk that takes no more ends the run at once: every later segment would fail the same way.
  const auto failure = failureOf(request);
  if (failure.cause() == Cause::Disk) {
    endRun(failure);
    return;
  }
  segmentEnded();
}

void VideoDownloader::storeSegment(HttpRequest& request, const std::optional<MediaCheck>& check) {
  // The folder holds the file the client just put there: it needs no creating.
  const auto folder = episodeFolder();
  if (!folder) return;
  const auto size = DownloadedFile::wholeSize(request);
  // Not what was asked for: gone, its row pending for the next start.
  if (!size) {
    std::error_code ignored;
    std::filesystem::remove(request.downloadDestinationPath(), ignored);
    return;
  }
  if (segmentsUncommitted_ == 0) {
    RunLoop::main().after(kCommitInterval, [weak = weak_from_this()] {
      MainThread::assertCurrent();
      if (auto self = weak.lock()) self->commitSegments();
    });
  }
  ++segmentsUncommitted_;
  ++segmentsStored_;
  bytesUncommitted_ += *size;
  segmentWriter()->adopt(*folder, {request.url(), CacheFolder::segmentKey(request.url()), *size},
                         check ? std::optional<bool>(check->isMedia()) : std::nullopt,
                         SegmentMedia::isTransportStream(request.url(), request.responseHeader("Content-Type")));
  if (bytesUncommitted_ >= kCommitBytes && commitsUnanswered_ == 0) commitSegments();
}

void VideoDownloader::commitSegments() {
  auto video = videoCached();
  // A delete removed the folder and the rows: nothing is left to commit to.
  if (!video || phase() == Phase::Discarded || segmentsUncommitted_ == 0) return;
  const auto folder = episodeFolder();
  if (!folder) return;
  segmentsUncommitted_ = 0;
  bytesUncommitted_ = 0;
  bool finishes = false;
  {
    MutexLock lock(mutex_);
    finishes = segmentsStored_ == segmentsToFetch_;
  }
  ++commitsUnanswered_;
  segmentWriter()->commit({videoKey(), *folder, textOf(video->site), textOf(video->videoid), textOf(video->number)},
                          finishes,
                          [weak = weak_from_this()](SegmentBatch::Result done) {
                            RunLoop::main().post([weak, done = std::move(done)] {
                              MainThread::assertCurrent();
                              if (auto self = weak.lock()) self->segmentsCommitted(done);
                            });
                          });
}

std::shared_ptr<SegmentWriter> VideoDownloader::segmentWriter() {
  MutexLock lock(mutex_);
  if (!writer_) writer_ = std::make_shared<SegmentWriter>();
  return writer_;
}

void VideoDownloader::segmentsCommitted(const SegmentBatch::Result& result) {
  if (commitsUnanswered_ > 0) --commitsUnanswered_;
  if (result.failure) {
    endRun(DownloadOutcome::failed(Cause::Disk, *result.failure));
    return;
  }
  if (bytesUncommitted_ >= kCommitBytes && commitsUnanswered_ == 0) commitSegments();
  if (markDone(result.urls)) {
    endRun(finishVideo(true) ? DownloadOutcome::finished()
                             : DownloadOutcome::failed(Cause::Disk, "the playlist cannot be finished"));
    return;
  }
  if (requestsEnded_ && commitsUnanswered_ == 0) endWithPendingRows();
}

void VideoDownloader::endWithPendingRows() {
  // Rows not done stay pending for the next start.
  size_t pending = 0;
  {
    MutexLock lock(mutex_);
    pending = static_cast<size_t>(
        std::count_if(tsUrlArray_.begin(), tsUrlArray_.end(), [](const TsEntry& entry) { return !entry.done; }));
  }
  endRun(DownloadOutcome::incomplete(pending));
}

void VideoDownloader::settleCommits(bool dropQueued) {
  std::shared_ptr<SegmentWriter> writer;
  {
    MutexLock lock(mutex_);
    writer = writer_;
  }
  if (writer) writer->settle(dropQueued);
}

bool VideoDownloader::markDone(const std::vector<std::string>& urls) {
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

void VideoDownloader::segmentEnded() {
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

bool VideoDownloader::finishVideo(bool filesKnown) {
  auto video = videoCached();
  if (!video) return false;
  const std::string key = videoKey();
  // The end tag is written even for a finished row: an older build marked the row first, and a
  // kill in between left a finished video whose playlist never ends.
  if (!video->isMp4) {
    const auto folder = episodeFolder();
    const auto missing = !folder      ? std::nullopt
                         : filesKnown ? LocalPlaylist::pendingSegments(*folder)
                                      : LocalPlaylist::missingSegments(*folder);
    if (!missing || !missing->empty() || !LocalPlaylist::finish(*folder)) return false;
  }
  const auto stored = SqliteHandle::selectCachedByM3u8Md5(key);
  if (stored && stored->status.value_or(0) == 1) return true;
  return SqliteHandle::updateVideos(key);
}

void VideoDownloader::repairMissingSegments(const std::filesystem::path& folder) {
  const auto missing = LocalPlaylist::missingSegments(folder);
  if (!missing) return;
  std::vector<std::string> reset;
  for (const auto& row : SqliteHandle::tsByM3u8Md5(videoKey())) {
    if (integerValue(valueForKey(row, "status")) != 1) continue;
    std::string key = CacheFolder::segmentKey(valueForKey(row, "url").get<std::string>());
    if (missing->contains(key)) reset.push_back(std::move(key));
  }
  if (!reset.empty() && !SqliteHandle::resetTs(videoKey(), reset)) {
    NSLog("cannot mark %lu missing segments of video %@ pending again", reset.size(), videoKey());
  }
}

void VideoDownloader::adoptStoredSegments(const std::filesystem::path& folder) {
  auto video = videoCached();
  SegmentBatch batch;
  for (const auto& row : SqliteHandle::tsByM3u8Md5(videoKey())) {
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
  (void)batch.commit({videoKey(), folder, textOf(video->site), textOf(video->videoid), textOf(video->number)});
}

void VideoDownloader::requestMp4Done(HttpRequest& request) {
  auto video = videoCached();
  const auto folder = fileSavePath();
  if (!folder) {
    endRun(DownloadOutcome::failed(Cause::Disk, systemFailure("cannot make the episode folder")));
    return;
  }
  // A movie of another size than probed, or one a resumed reply did not continue where its
  // partial file ended, is dropped: the next start fetches it afresh.
  const auto file = CacheFolder::mp4Path(*folder, videoKey());
  if (!DownloadedFile::isWhole(request, mp4FileSize())) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    endRun(DownloadOutcome::failed(Cause::Network, "the reply was not the whole movie"));
    return;
  }
  // The row may say done only once the file is on disk under its final name.
  if (!DiskSync::syncFile(file) || !DiskSync::syncFolder(*folder)) {
    endRun(DownloadOutcome::failed(Cause::Disk, systemFailure("cannot sync the movie")));
    return;
  }
  // The file row first: should the process die before the video row, the next start finds the
  // file complete and finishes the video instead of fetching it again.
  if (!SqliteHandle::updateTs(videoKey(), CacheFolder::segmentKey(textOf(video->m3u8Url)), mp4FileSize())) {
    NSLog("cannot mark the file of mp4 video %@ done", videoKey());
  }
  endRun(finishVideo() ? DownloadOutcome::finished()
                       : DownloadOutcome::failed(Cause::Disk, "cannot mark the video finished"));
}

// Leaves the table whoever the delegate is, so that the videos waiting are not held up.
void VideoDownloader::requestMp4Error(HttpRequest& request) { endRun(failureOf(request)); }

void VideoDownloader::didReceiveBytes(HttpRequest&, int64_t bytes) {
  startMp4Writeback(bytes);
  auto delegate = this->delegate();
  if (!delegate) return;
  const double time = now();
  {
    MutexLock lock(mutex_);
    if (time - lasteUpdate_ < kProgressInterval) return;
    lasteUpdate_ = time;
  }
  delegate->downloadDidReceiveBytes(shared_from_this(), bytes);
}

void VideoDownloader::startMp4Writeback(int64_t bytes) {
  auto video = videoCached();
  if (!video || !video->isMp4) return;
  unsyncedMp4Bytes_ += bytes;
  if (unsyncedMp4Bytes_ < kMp4WritebackBytes) return;
  unsyncedMp4Bytes_ = 0;
  if (const auto folder = episodeFolder()) DiskSync::startWriteback(CacheFolder::mp4TemporaryPath(*folder, videoKey()));
}

void VideoDownloader::leaveManager() {
  if (auto manager = manager_.lock()) manager->release(videoKey(), this);
  cancelDownload();
}

void VideoDownloader::removePartialSegments() {
  const auto folder = episodeFolder();
  if (!folder) return;
  for (const auto& key : CacheFolder::partialSegmentKeys(*folder)) {
    std::error_code ignored;
    std::filesystem::remove(CacheFolder::segmentTemporaryPath(*folder, key), ignored);
  }
}

std::string VideoDownloader::videoKey() const {
  auto video = videoCached();
  return video ? textOf(video->m3u8UrlMd5) : std::string();
}

double VideoDownloader::now() const {
  return std::chrono::duration<double>(Clock::current()->wallNow().time_since_epoch()).count();
}

std::shared_ptr<const VideoCached> VideoDownloader::videoCached() const {
  MutexLock lock(mutex_);
  return videoCached_;
}

void VideoDownloader::setVideoCached(std::shared_ptr<const VideoCached> video) {
  MutexLock lock(mutex_);
  videoCached_ = std::move(video);
}

std::shared_ptr<AddDownloadDelegate> VideoDownloader::addDelegate() const {
  MutexLock lock(mutex_);
  return addDelegate_.lock();
}

void VideoDownloader::setAddDelegate(std::weak_ptr<AddDownloadDelegate> delegate) {
  MutexLock lock(mutex_);
  addDelegate_ = std::move(delegate);
}

std::shared_ptr<DownloadingDelegate> VideoDownloader::delegate() const {
  MutexLock lock(mutex_);
  return delegate_.lock();
}

void VideoDownloader::setDelegate(std::weak_ptr<DownloadingDelegate> delegate) {
  MutexLock lock(mutex_);
  delegate_ = std::move(delegate);
}

bool VideoDownloader::isWaiting() const { return phase() == Phase::Waiting; }

void VideoDownloader::setIsWaiting(bool waiting) { moveTo(waiting ? Phase::Waiting : Phase::Active); }

VideoDownloader::Phase VideoDownloader::phase() const {
  MutexLock lock(mutex_);
  return phase_;
}

std::optional<DownloadOutcome> VideoDownloader::outcome() const {
  MutexLock lock(mutex_);
  return outcome_;
}

std::vector<VideoDownloader::TsEntry> VideoDownloader::tsUrlArray() const {
  MutexLock lock(mutex_);
  return tsUrlArray_;
}

int64_t VideoDownloader::mp4FileSize() const {
  MutexLock lock(mutex_);
  return mp4FileSize_;
}

size_t VideoDownloader::downloadingCount() const {
  MutexLock lock(mutex_);
  return downloadingCount_;
}

bool VideoDownloader::hasRequests() const {
  MutexLock lock(mutex_);
  return queue_ && !queue_->operations().empty();
}

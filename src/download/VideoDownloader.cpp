/*
 * Runs one episode's lifecycle. main() (on the add queue) or download() claims the key in the
 * manager, lets the fetch take stock of the folder, then either ends early with an outcome or
 * enters the manager's table and queues requests. Every phase change goes through moveTo(), which
 * checks kMoves under mutex_, so of racing stops, ends and late replies, each is judged against
 * the phase the previous one left. The record, delegates, fetch, queue and outcome are read and
 * set under that lock. A record is replaced, never changed in place.
 */
#include "download/VideoDownloader.h"

#include <utility>

#include "core/store/SqliteHandle.h"
#include "core/util/CommonFunction.h"
#include "core/util/PhaseMoves.h"
#include "download/CacheFolder.h"
#include "download/DownloadControl.h"
#include "download/Mp4Fetch.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSLog.h"

namespace {

// Made the HttpRequest default just before a run queues its requests.
constexpr const char* kDownloadUserAgent =
    "Mozilla/5.0 (iPhone; CPU iPhone OS 5_0_1 like Mac OS X) AppleWebKit/534.46 (KHTML, like Gecko) Mobile/9A405";

// Error texts of the add's answer: the first for Busy, the second when the rows already say
// completed.
constexpr const char* kErrorBusy = "该资源正在缓存！";
constexpr const char* kErrorExists = "本地已完成中已存在该资源！";

using Phase = VideoDownloader::Phase;
using Cause = DownloadOutcome::Cause;

// The table of the header, by target phase.
const PhaseMove<Phase> kMoves[] = {
    {Phase::Starting, {Phase::Made}},
    {Phase::Waiting, {Phase::Starting}},
    {Phase::Active, {Phase::Starting}},
    {Phase::Ended, {Phase::Made, Phase::Starting, Phase::Active}},
    {Phase::Stopped, {Phase::Made, Phase::Starting, Phase::Waiting, Phase::Active, Phase::Ended}},
    {Phase::Discarded,
     {Phase::Made, Phase::Starting, Phase::Waiting, Phase::Active, Phase::Ended, Phase::Stopped}},
};

// Missing fields read as empty, so a key or folder is still computed from whatever the record
// holds.
std::string textOf(const std::optional<std::string>& text) { return text.value_or(""); }

// Releases a claimed key unless the start step got as far as entering the table.
class ClaimGuard {
 public:
  // Holds the manager by shared_ptr, so the release still reaches it after the caller's weak
  // pointer expires. Only a successful enter() calls keep(), because the table then owns the key.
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

// The record gets the key it was looked up by before any other thread can see it.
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
  // The key is recomputed from the record's fields; download() stores it on the record when it
  // differs.
  const std::string key = CommonFunction::m3u8MD5(textOf(video->videoid), textOf(video->site), textOf(video->number));
  // Once its requests are queued the video may end, or be paused, before the answer runs on the main
  // thread; that stop clears the delegate and the segment list. So the answer goes to the delegate
  // the add was given, and is read from where the start step left the video.
  std::weak_ptr<AddDownloadDelegate> delegate;
  {
    MutexLock lock(mutex_);
    delegate = addDelegate_;
  }
  // Set before the start step, so isReportingAdd() covers both the start and the main-thread
  // answer.
  reportingAdd_ = true;
  const auto started = download(key);
  auto self = shared_from_this();
  // Blocks the add queue until the delegate has heard; self keeps the downloader alive for the
  // block.
  RunLoop::main().performOnMainThreadAndWait([self, delegate, started] {
    MainThread::assertCurrent();
    self->finishAddDownload(delegate, started);
    self->reportingAdd_ = false;
  });
  reportingAdd_ = false;
}

bool VideoDownloader::allowed(Phase from, Phase to) { return phaseMoveAllowed<Phase>(kMoves, from, to); }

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

// The phase is read and written under one lock. For example, an end() after cancelDownload() finds
// Stopped, which kMoves does not allow to become Ended, so it returns false without a log.
bool VideoDownloader::moveTo(Phase to) {
  Phase from;
  {
    MutexLock lock(mutex_);
    from = phase_;
    // A move to the current phase is quiet, so a second stop logs nothing.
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

// The outcome is stored only after the move succeeds, so a second end, coming from Ended, leaves
// the first outcome in place.
bool VideoDownloader::end(const DownloadOutcome& outcome) {
  if (!moveTo(Phase::Ended)) return false;
  {
    MutexLock lock(mutex_);
    outcome_ = outcome;
  }
  NSLog("video %@ %@", videoKey(), outcome.description());
  return true;
}

bool VideoDownloader::endRun(const DownloadOutcome& outcome) {
  auto self = shared_from_this();
  // The delegate is taken before end() and leaveManager(), because the stop inside leaveManager()
  // clears delegate_.
  auto delegate = this->delegate();
  if (!end(outcome)) return false;
  leaveManager();
  // Only a disk failure removes the fetch's partial files; other outcomes leave them in place.
  if (outcome.kind() == DownloadOutcome::Kind::Failed && outcome.cause() == Cause::Disk) {
    if (auto* fetch = this->fetch()) fetch->removePartialFiles();
  }
  if (!delegate) return true;
  if (outcome.kind() == DownloadOutcome::Kind::Finished) {
    delegate->downloadFinished(self);
  } else {
    delegate->downloadFailed(self, outcome.error());
  }
  return true;
}

VideoDownloader::StartResult VideoDownloader::skip(const DownloadOutcome& outcome) {
  // end()'s result is ignored: after an earlier stop the phase stays as it is, and the caller
  // still sees Skipped.
  end(outcome);
  return StartResult::Skipped;
}

VideoDownloader::StartResult VideoDownloader::download(const std::string& m3u8Md5) {
  auto video = videoCached();
  auto manager = manager_.lock();
  if (!video || !manager) return StartResult::Skipped;
  if (video->m3u8UrlMd5 != m3u8Md5) {
    // The main thread may hold the old record, so a copy carrying the key is set in its place.
    auto keyed = std::make_shared<VideoCached>(*video);
    keyed->m3u8UrlMd5 = m3u8Md5;
    setVideoCached(keyed);
    video = std::move(keyed);
  }
  const auto folder = CacheFolder::episodeFolder(textOf(video->site), textOf(video->videoid), textOf(video->number));
  if (!folder) return skip(DownloadOutcome::failed(Cause::Disk, "no safe folder for the episode"));
  // From here every return releases the key through the guard, unless enter() succeeds.
  if (!manager->claim(m3u8Md5, shared_from_this())) return StartResult::Busy;
  ClaimGuard claim(manager, m3u8Md5, this);
  // Deleted or paused before its claim.
  if (phase() != Phase::Starting) return StartResult::Skipped;
  // The claim makes this the folder's only writer, so what a killed run's writes left is garbage.
  AtomicFile::removeLeftovers(*folder);

  // A whole video needs no network: it is only finished, or its end tag restored; the folder is
  // taken stock of first, so that what it lacks is fetched.
  EpisodeFetch& fetch = fetchFor(*video);
  fetch.reconcile(*folder);
  // Completed rows alone do not end the start: when finishVideo() fails, the checks below still
  // run.
  if (isCompleted() && fetch.finishVideo()) return skip(DownloadOutcome::finished());
  if (!DownloadControl::canPlayDownloadByNetworkConfigure()) {
    return skip(DownloadOutcome::failed(Cause::Network, "the network settings allow no caching now"));
  }
  // An outcome from findWork() means nothing is left to fetch.
  if (const auto nothingToFetch = fetch.findWork()) return skip(*nothingToFetch);

  // A delete that came while the rows and the folder were made: they are its to remove, or
  // the registration would bring back what it deleted.
  if (phase() == Phase::Discarded) {
    DownloadControl::eraseEpisode(textOf(video->site), textOf(video->videoid), textOf(video->number));
    return StartResult::Skipped;
  }
  const auto state = manager->enter(m3u8Md5, this);
  // The table turned the downloader away: it still answers Taken, and the guard releases the key.
  if (!state) return StartResult::Taken;
  claim.keep();
  // A waiting downloader queues nothing.
  if (*state == DownloadControl::EntryState::Waiting) return StartResult::Taken;
  {
    MutexLock lock(mutex_);
    // Starts the progress interval now, so the first report comes kProgressInterval after the
    // requests are queued.
    lastUpdate_ = now();
  }
  HttpRequest::setDefaultUserAgentString(kDownloadUserAgent);
  // When the folder cannot be created, nothing is queued and the result is still Taken.
  if (const auto saveFolder = fileSavePath()) fetch.queueRequests(*saveFolder);
  return StartResult::Taken;
}

// Made once: an mp4 record gets Mp4Fetch and any other record gets HlsFetch. Later calls return
// the same fetch, whatever record they pass.
EpisodeFetch& VideoDownloader::fetchFor(const VideoCached& video) {
  MutexLock lock(mutex_);
  if (!fetch_ && video.isMp4) fetch_ = std::make_unique<Mp4Fetch>(*this);
  if (!fetch_) fetch_ = std::make_unique<HlsFetch>(*this);
  return *fetch_;
}

EpisodeFetch* VideoDownloader::fetch() const {
  MutexLock lock(mutex_);
  return fetch_.get();
}

bool VideoDownloader::queueRequest(std::shared_ptr<HttpRequest> request) {
  MutexLock lock(mutex_);
  if (phase_ != Phase::Active) return false;
  // Made at the first request. A stop takes it under this lock and leaves the phase no longer
  // Active, so none is made again.
  if (!queue_) queue_ = HttpRequestQueue::queue();
  queue_->addOperation(std::move(request));
  return true;
}

bool VideoDownloader::cachesKey(const std::string& m3u8Md5) const {
  auto video = videoCached();
  // Recomputed from the fields, so the check holds before a claim has stored the key on the
  // record.
  return video && CommonFunction::m3u8MD5(textOf(video->videoid), textOf(video->site), textOf(video->number)) == m3u8Md5;
}

void VideoDownloader::discard() {
  moveTo(Phase::Discarded);
  cancelDownload();
}

void VideoDownloader::cancelDownload() {
  // The fetch stops first, told whether this is a delete. A move from Discarded to Stopped is
  // refused, so a discarded downloader stays Discarded. The queue is cancelled outside the lock.
  if (auto* fetch = this->fetch()) fetch->stop(phase() == Phase::Discarded);
  Operation::cancel();
  moveTo(Phase::Stopped);
  std::shared_ptr<HttpRequestQueue> queue;
  {
    MutexLock lock(mutex_);
    queue = std::move(queue_);
    addDelegate_.reset();
    delegate_.reset();
  }
  if (queue) queue->cancelAllOperations();
}

bool VideoDownloader::isCompleted() const {
  auto video = videoCached();
  if (!video) return false;
  const Value videoid = textOf(video->videoid);
  const Value site = textOf(video->site);
  const Value number = textOf(video->number);
  // True only when status 0 counts none and status 1 counts some, so a video with no rows is not
  // completed.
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

void VideoDownloader::finishAddDownload(const std::weak_ptr<AddDownloadDelegate>& delegate, StartResult started) {
  // One answer per add. A discard wins; Taken gets no error. Otherwise the checks run in order:
  // completed rows, then Busy, then the recorded outcome, falling back to a network failure when
  // none was recorded.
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
  // Skipped only when the receiver itself is gone; a stop that cleared addDelegate_ does not
  // silence it.
  if (auto receiver = delegate.lock()) receiver->addDownloadFinished(shared_from_this(), error);
}

void VideoDownloader::didReceiveBytes(HttpRequest&, int64_t bytes) {
  auto delegate = this->delegate();
  if (!delegate) return;
  const double time = now();
  {
    MutexLock lock(mutex_);
    // For example, after a report at t=10.0, chunks at 10.5 and 11.9 are dropped and one at 12.0
    // reports its own bytes only.
    if (time - lastUpdate_ < kProgressInterval) return;
    lastUpdate_ = time;
  }
  delegate->downloadDidReceiveBytes(shared_from_this(), bytes);
}

void VideoDownloader::leaveManager() {
  // Released by the record's key and this pointer; when the manager is gone, only the stop runs.
  if (auto manager = manager_.lock()) manager->release(videoKey(), this);
  cancelDownload();
}

std::string VideoDownloader::videoKey() const {
  auto video = videoCached();
  return video ? textOf(video->m3u8UrlMd5) : std::string();
}

double VideoDownloader::now() const {
  // Seconds as a double, the unit kProgressInterval is compared in.
  return std::chrono::duration<double>(Clock::current()->wallNow().time_since_epoch()).count();
}

std::shared_ptr<const VideoCached> VideoDownloader::videoCached() const {
  MutexLock lock(mutex_);
  // A reader keeps the record it got even after setVideoCached() replaces it.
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

// Either move is allowed only from Starting, so a call after a stop or end is refused.
void VideoDownloader::setIsWaiting(bool waiting) { moveTo(waiting ? Phase::Waiting : Phase::Active); }

VideoDownloader::Phase VideoDownloader::phase() const {
  MutexLock lock(mutex_);
  return phase_;
}

std::optional<DownloadOutcome> VideoDownloader::outcome() const {
  MutexLock lock(mutex_);
  return outcome_;
}

size_t VideoDownloader::downloadingCount() const {
  const auto* fetch = this->fetch();
  // Zero until a start step has made the fetch.
  return fetch ? fetch->downloadingCount() : 0;
}

bool VideoDownloader::hasRequests() const {
  MutexLock lock(mutex_);
  // False before the first request and after a stop takes the queue away.
  return queue_ && !queue_->operations().empty();
}

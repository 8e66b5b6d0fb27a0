#include "download/Mp4Fetch.h"

#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "core/store/SqliteHandle.h"
#include "download/CacheFolder.h"
#include "download/DiskSync.h"
#include "download/DownloadedFile.h"
#include "download/SegmentMedia.h"
#include "download/VideoDownloader.h"
#include "platform/foundation/NSLog.h"

namespace {

using Cause = DownloadOutcome::Cause;

constexpr const char* kProbeUserAgent = "AppleCoreMedia/1.0.0.11A501 (iPhone; U; CPU OS 7_0_2 like Mac OS X; zh_cn)";

// Content-Length as a byte count; 0 when it is missing or no plain decimal number.
int64_t contentLengthOf(const HttpRequest& request) {
  const Value& header = valueForKey(request.responseHeaders(), "Content-Length");
  if (!header.is_string()) return 0;
  const std::string& digits = header.get_ref<const std::string&>();
  if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoll(digits);
}

}  // namespace

bool Mp4Fetch::finishVideo() { return markFinished(); }

std::optional<DownloadOutcome> Mp4Fetch::findWork() {
  if (auto stored = SqliteHandle::selectCachedByM3u8Md5(downloader_.videoKey())) {
    fileSize_ = stored->filesize.value_or(0);
    if (fileSize_ > 0) return std::nullopt;
    return DownloadOutcome::failed(Cause::Disk, "the stored video has no size");
  }
  return probeAndRegister();
}

std::optional<DownloadOutcome> Mp4Fetch::probeAndRegister() {
  const auto video = downloader_.videoCached();
  const std::string address = video->m3u8Url.value_or("");
  int64_t size = 0;
  int status = 0;
  auto probe = HttpRequest::requestWithURL(address);
  probe->setTimeOutSeconds(kProbeTimeOut);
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
    if (status == 0) return DownloadOutcome::failedRequest(*probe);
    return DownloadOutcome::failed(Cause::Network, "the probe found no movie (status " + std::to_string(status) + ")");
  }

  auto sized = std::make_shared<VideoCached>(*video);
  sized->filesize = size;
  downloader_.setVideoCached(sized);
  if (!SqliteHandle::cachedVideo(*sized) || !SqliteHandle::cachedTs({address}, downloader_.videoKey())) {
    return DownloadOutcome::failed(Cause::Disk, "cannot register the episode's rows");
  }
  fileSize_ = size;
  return std::nullopt;
}

void Mp4Fetch::queueRequests(const std::filesystem::path& folder) {
  const std::string key = downloader_.videoKey();
  auto request = makeRequest(downloader_.videoCached()->m3u8Url.value_or(""));
  request->setDownloadDestinationPath(CacheFolder::mp4Path(folder, key));
  request->setTemporaryFileDownloadPath(CacheFolder::mp4TemporaryPath(folder, key));
  request->setAllowResumeForFileDownloads(true);
  request->setFinishedHandler(weakly([this, size = fileSize_](HttpRequest& done) {
    MainThread::assertCurrent();  // the client's callbacks run on the main loop
    requestDone(done, size);
  }));
  // Ends the run whoever the delegate is, so that the videos waiting are not held up.
  request->setFailedHandler(weakly([this](HttpRequest& failed) {
    MainThread::assertCurrent();
    downloader_.endRun(DownloadOutcome::failedRequest(failed));
  }));
  downloader_.queueRequest(std::move(request));
}

void Mp4Fetch::requestDone(HttpRequest& request, int64_t size) {
  const auto folder = downloader_.fileSavePath();
  if (!folder) {
    downloader_.endRun(DownloadOutcome::failedOnDisk("cannot make the episode folder"));
    return;
  }
  // A movie of another size than probed, or one a resumed reply did not continue where its
  // partial file ended, is dropped: the next start fetches it afresh.
  const std::string key = downloader_.videoKey();
  const auto file = CacheFolder::mp4Path(*folder, key);
  if (!DownloadedFile::isWhole(request, size)) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    downloader_.endRun(DownloadOutcome::failed(Cause::Network, "the reply was not the whole movie"));
    return;
  }
  // The row may say done only once the file is on disk under its final name.
  if (!DiskSync::syncFile(file) || !DiskSync::syncFolder(*folder)) {
    downloader_.endRun(DownloadOutcome::failedOnDisk("cannot sync the movie"));
    return;
  }
  // The file row first: should the process die before the video row, the next start finds the
  // file complete and finishes the video instead of fetching it again.
  if (!SqliteHandle::updateTs(key, CacheFolder::segmentKey(downloader_.videoCached()->m3u8Url.value_or("")), size)) {
    NSLog("cannot mark the file of mp4 video %@ done", key);
  }
  downloader_.endRun(finishVideo() ? DownloadOutcome::finished()
                                   : DownloadOutcome::failed(Cause::Disk, "cannot mark the video finished"));
}

void Mp4Fetch::bytesReceived(HttpRequest& request, int64_t bytes) {
  unsyncedBytes_ += bytes;
  if (unsyncedBytes_ >= kWritebackBytes) {
    unsyncedBytes_ = 0;
    if (const auto folder = downloader_.episodeFolder()) {
      DiskSync::startWriteback(CacheFolder::mp4TemporaryPath(*folder, downloader_.videoKey()));
    }
  }
  EpisodeFetch::bytesReceived(request, bytes);
}

/*
 * Request setup and finishing shared by every fetch. Requests carry fixed headers and report
 * progress through the downloader, and only while it lives. The video's row is marked finished
 * only when it does not already say so.
 */
#include "download/EpisodeFetch.h"

#include "core/store/SqliteHandle.h"
#include "download/VideoDownloader.h"

namespace {

constexpr const char* kRequestUserAgent = "AppleCoreMedia/1.0.0.9A405 (iPhone; U; CPU OS 5_0_1 like Mac OS X; zh_cn)";

}  // namespace

std::shared_ptr<HttpRequest> EpisodeFetch::makeRequest(const std::string& url) {
  auto request = HttpRequest::requestWithURL(url);
  // Compression is off and identity encoding is asked for, so the body arrives unencoded.
  request->setAllowCompressedResponse(false);
  request->addRequestHeader("User-Agent", kRequestUserAgent);
  request->addRequestHeader("Accept", "*/*");
  request->addRequestHeader("Accept-Encoding", "identity");
  request->setBytesReceivedHandler(weakly([this](HttpRequest& receiving, int64_t bytes) {
    MainThread::assertCurrent();  // the client's callbacks run on the main loop
    bytesReceived(receiving, bytes);
  }));
  return request;
}

void EpisodeFetch::bytesReceived(HttpRequest& request, int64_t bytes) { downloader_.didReceiveBytes(request, bytes); }

bool EpisodeFetch::markFinished() const {
  const std::string key = downloader_.videoKey();
  const auto stored = SqliteHandle::selectCachedByM3u8Md5(key);
  // A row already at status 1 is success without another write. A missing row or status goes to
  // the update, whose result is returned.
  if (stored && stored->status.value_or(0) == 1) return true;
  return SqliteHandle::updateVideos(key);
}

std::shared_ptr<VideoDownloader> EpisodeFetch::owner() const { return downloader_.shared_from_this(); }

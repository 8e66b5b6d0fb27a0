#include "platform/net/HttpTransfer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/foundation/Trimmed.h"
#include "platform/foundation/UrlReference.h"
#include "platform/net/BandwidthMeter.h"
#include "platform/net/HttpRequest.h"

namespace {

constexpr std::string_view kHeaderBlanks = " \t\r\n\v\f";

// "content-length" -> "Content-Length", so callers find a header whatever case the server sent.
std::string canonicalHeaderName(std::string name) {
  bool startOfWord = true;
  for (char& c : name) {
    c = static_cast<char>(startOfWord ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
    startOfWord = c == '-';
  }
  return name;
}

constexpr long kReadBufferBytes = 256L * 1024;

// With errno's reason, so that a full disk and a missing folder read apart.
NSError downloadFileError() {
  return NSError(HttpRequest::kErrorDomain, HttpRequest::FileError,
                 std::string("Unable to write the download file: ") + std::strerror(errno));
}

bool writeAll(int file, const char* data, size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(file, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    length -= static_cast<size_t>(written);
  }
  return true;
}

bool isFollowedRedirect(long status, const Value& headers) {
  return (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) &&
         headers.contains("Location");
}

}  // namespace

HttpTransfer::HttpTransfer(std::shared_ptr<HttpRequest> request, Deliver deliver)
    : request_(std::move(request)), deliver_(std::move(deliver)) {}

HttpTransfer::~HttpTransfer() {
  closeDownloadFile();
  if (headers_) curl_slist_free_all(headers_);
  if (easy_) curl_easy_cleanup(easy_);
}

bool HttpTransfer::prepare() {
  HttpRequest& request = *request_;
  if (!UrlReference::isHttp(request.url_)) {
    request.error_ = NSError(HttpRequest::kErrorDomain, HttpRequest::BadAddress, "Unable to create request (bad url?)");
    return false;
  }
  easy_ = curl_easy_init();
  if (!easy_) {
    request.error_ = NSError(HttpRequest::kErrorDomain, HttpRequest::ConnectionFailure, "Unable to start HTTP connection");
    return false;
  }
  curl_easy_setopt(easy_, CURLOPT_URL, request.url_.c_str());
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(easy_, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_301 | CURL_REDIR_POST_302));
  // The time-out counts time without data, not the whole transfer: a long download is fine.
  // libcurl's low-speed limit averages over several seconds, so the progress callback keeps watch.
  curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeOutSeconds_ * 1000));
  // 0 would mean no limit to libcurl.
  if (request.totalTimeLimitSeconds_) {
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(*request.totalTimeLimitSeconds_ * 1000)));
  }
  curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::onProgress);
  curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
  lastActivity_ = std::chrono::steady_clock::now();
  if (request.allowCompressedResponse_) curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "");
  if (!request.persistent_) {
    curl_easy_setopt(easy_, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy_, CURLOPT_FRESH_CONNECT, 1L);
  }

  bool hasUserAgent = false;
  for (const auto& [name, value] : request.requestHeaders_) {
    hasUserAgent = hasUserAgent || canonicalHeaderName(name) == "User-Agent";
    headers_ = curl_slist_append(headers_, (name + ": " + value).c_str());
  }
  const std::string userAgent = HttpRequest::defaultUserAgentString();
  if (!hasUserAgent && !userAgent.empty()) headers_ = curl_slist_append(headers_, ("User-Agent: " + userAgent).c_str());
  if (!request.persistent_) headers_ = curl_slist_append(headers_, "Connection: close");
  // curl sends "Expect: 100-continue" for larger bodies; the phone's client did not.
  headers_ = curl_slist_append(headers_, "Expect:");
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);

  if (request.method_ == "POST") {
    postBody_ = request.postBody();
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody_.size()));
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, postBody_.c_str());
  } else if (request.method_ != "GET") {
    curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, request.method_.c_str());
  }

  if (!request.destination_.empty()) {
    if (request.temporary_.empty()) request.temporary_ = request.destination_.string() + ".download";
    // Looked for only when it may be continued: a missing file costs a search of its folder.
    std::error_code error;
    const auto partial = request.allowResume_ ? std::filesystem::file_size(request.temporary_, error) : 0;
    if (!error && partial > 0) {
      resumeFrom_ = static_cast<long>(partial);
      request.resumeOffset_ = static_cast<int64_t>(partial);
      curl_easy_setopt(easy_, CURLOPT_RANGE, (std::to_string(partial) + "-").c_str());
    }
  }

  // Larger reads: a reply of up to a few hundred KB is read in one pass of the network thread and
  // reported to the main loop once, not per 16 KB; a long file takes fewer writes and reports.
  curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, kReadBufferBytes);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpTransfer::onBody);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
  return true;
}

size_t HttpTransfer::onHeader(char* data, size_t size, size_t count, void* self) {
  return static_cast<HttpTransfer*>(self)->header(std::string(data, size * count));
}

size_t HttpTransfer::onBody(char* data, size_t size, size_t count, void* self) {
  return static_cast<HttpTransfer*>(self)->body(data, size * count);
}

int HttpTransfer::onProgress(void* self, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
  return static_cast<HttpTransfer*>(self)->progress(received + sent) ? 0 : 1;
}

bool HttpTransfer::progress(int64_t transferred) {
  // A synchronous request cancelled from another thread ends here while the server sends nothing.
  if (request_->cancelled_) return false;
  const auto now = std::chrono::steady_clock::now();
  if (transferred != lastTransferred_) {
    lastTransferred_ = transferred;
    lastActivity_ = now;
    return true;
  }
  timedOut_ = now - lastActivity_ > std::chrono::duration<double>(request_->timeOutSeconds_);
  return !timedOut_;
}

size_t HttpTransfer::header(const std::string& line) {
  HttpRequest& request = *request_;
  if (request.cancelled_) return 0;
  if (line.rfind("HTTP/", 0) == 0) {
    request.responseHeaders_ = Value::object();
    return line.size();
  }
  const std::string_view text = trimmed(line, kHeaderBlanks);
  if (!text.empty()) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return line.size();
    const std::string name = canonicalHeaderName(std::string(trimmed(text.substr(0, colon), kHeaderBlanks)));
    const std::string value(trimmed(text.substr(colon + 1), kHeaderBlanks));
    auto& headers = request.responseHeaders_;
    headers[name] = headers.contains(name) ? headers[name].get<std::string>() + ", " + value : value;
    return line.size();
  }
  return headersComplete() ? line.size() : 0;
}

bool HttpTransfer::headersComplete() {
  HttpRequest& request = *request_;
  long status = 0;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || isFollowedRedirect(status, request.responseHeaders_)) return true;

  request.statusCode_ = static_cast<int>(status);
  if (!request.destination_.empty()) {
    statusAccepted_ = status == 200 || (status == 206 && resumeFrom_ > 0);
    if (statusAccepted_ && !openDownloadFile(status == 206)) return false;
    if (status == 200) resumeFrom_ = 0;
    // A partial file the server cannot continue would be asked for again forever: start afresh.
    if (status == 416) {
      std::error_code ignored;
      std::filesystem::remove(request.temporary_, ignored);
    }
    request.totalBytesRead_ = resumeFrom_;
  }
  auto target = request_;
  deliver_([target] { target->deliverHeaders(); });
  return !request.cancelled_;
}

size_t HttpTransfer::body(const char* data, size_t length) {
  HttpRequest& request = *request_;
  if (request.cancelled_) return 0;
  // Returning short ends the transfer.
  if (!request.destination_.empty()) {
    if (!writeToFile(data, length)) return 0;
  } else if (!keepInMemory(data, length)) {
    return 0;
  }
  request.totalBytesRead_ += static_cast<int64_t>(length);
  BandwidthMeter::shared().record(static_cast<int64_t>(length));
  // Chunks that arrive while a report is still on its way join it: one wake-up of the main loop
  // per chunk would cost more than the transfer itself on a fast link.
  request.pendingBytes_ += static_cast<int64_t>(length);
  if (!request.bytesReportQueued_.exchange(true)) {
    auto target = request_;
    deliver_([target] { target->deliverBytes(); });
  }
  return length;
}

bool HttpTransfer::writeToFile(const char* data, size_t length) {
  HttpRequest& request = *request_;
  // A body that will not be kept is not read: an error page may be as long as the server likes.
  if (!statusAccepted_) return failForStatus();
  // Straight to the file, no buffer in between: the bytes are reported as received only once a
  // reader of the file finds them, and one write per piece is all it costs.
  if (writeAll(file_, data, length)) {
    if (request.pieceHandler_) request.pieceHandler_(request, std::string_view(data, length), request.totalBytesRead_);
    return true;
  }
  request.error_ = downloadFileError();
  return false;
}

bool HttpTransfer::keepInMemory(const char* data, size_t length) {
  HttpRequest& request = *request_;
  std::string& body = request.body_;
  const size_t wanted = request.maxBodyBytes_ ? std::min(length, *request.maxBodyBytes_ - body.size()) : length;
  if (wanted > HttpRequest::kMaxBodyBytes - body.size()) {
    request.error_ = NSError(HttpRequest::kErrorDomain, HttpRequest::ConnectionFailure,
                             "The reply is longer than " + std::to_string(HttpRequest::kMaxBodyBytes) + " bytes");
    return false;
  }
  body.append(data, wanted);
  // finish() takes an end at the caller's own limit as a success.
  bodyLimitReached_ = request.maxBodyBytes_ && body.size() >= *request.maxBodyBytes_;
  return !bodyLimitReached_;
}

bool HttpTransfer::failForStatus() {
  HttpRequest& request = *request_;
  request.error_ = NSError(HttpRequest::kErrorDomain, HttpRequest::BadStatus,
                           "Unexpected status " + std::to_string(request.statusCode_));
  return false;
}

bool HttpTransfer::openDownloadFile(bool append) {
  closeDownloadFile();
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  do {
    file_ = ::open(request_->temporary_.c_str(), flags, 0666);
  } while (file_ < 0 && errno == EINTR);
  if (file_ < 0) request_->error_ = downloadFileError();
  return file_ >= 0;
}

bool HttpTransfer::closeDownloadFile() {
  if (file_ < 0) return true;
  const bool closed = ::close(file_) == 0;
  file_ = -1;
  return closed;
}

bool HttpTransfer::completeDownload() {
  HttpRequest& request = *request_;
  if (!statusAccepted_) return failForStatus();
  const bool closed = closeDownloadFile();
  std::error_code error;
  if (closed) std::filesystem::rename(request.temporary_, request.destination_, error);
  if (!closed || error) {
    request.error_ = NSError(HttpRequest::kErrorDomain, HttpRequest::FileError, "Unable to move the download into place");
    return false;
  }
  return true;
}

void HttpTransfer::finish(CURLcode result) {
  HttpRequest& request = *request_;
  if (request.cancelled_) {
    closeDownloadFile();
    return;
  }
  char* effective = nullptr;
  if (curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) request.finalUrl_ = effective;
  if (result == CURLE_OK || (result == CURLE_WRITE_ERROR && bodyLimitReached_)) {
    if (!request.destination_.empty()) completeDownload();
  } else if (!request.error_) {
    const bool timedOut = timedOut_ || result == CURLE_OPERATION_TIMEDOUT;
    request.error_ = NSError(HttpRequest::kErrorDomain, timedOut ? HttpRequest::TimedOut : HttpRequest::ConnectionFailure,
                             timedOut ? "The request timed out" : curl_easy_strerror(result));
  }
  closeDownloadFile();
  auto target = request_;
  deliver_([target] { target->deliverEnd(); });
  request.notifyTransferEnded();
}

#include "platform/net/HttpRequest.h"

#include <strings.h>

#include "platform/foundation/Utf8.h"
#include "platform/net/BandwidthMeter.h"
#include "platform/net/HttpEngine.h"
#include "platform/net/HttpTransfer.h"
#include "platform/net/ResponseText.h"

namespace {

// Never destroyed, like the network thread's other process-wide state: a transfer the queue
// prepares on that thread may read them while the process exits.
std::mutex& userAgentMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::string& defaultUserAgent() {
  static auto* userAgent = new std::string;
  return *userAgent;
}

uint64_t nextIdentity() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

}  // namespace

HttpRequest::HttpRequest(std::string url) : url_(std::move(url)), identity_(nextIdentity()) {}

HttpRequest::~HttpRequest() = default;

std::shared_ptr<HttpRequest> HttpRequest::requestWithURL(const std::string& url) {
  return std::shared_ptr<HttpRequest>(new HttpRequest(url));
}

void HttpRequest::addRequestHeader(const std::string& name, const std::string& value) {
  requestHeaders_.emplace_back(name, value);
}

void HttpRequest::clearDelegates() {
  finished_ = nullptr;
  failed_ = nullptr;
  headersHandler_ = nullptr;
  bytesHandler_ = nullptr;
}

bool HttpRequest::begin() {
  if (cancelled_) return false;
  return !started_.exchange(true);
}

void HttpRequest::startAsynchronous() {
  if (!begin()) return;
  auto transfer = std::make_shared<HttpTransfer>(shared_from_this(), [](std::function<void()> event) {
    HttpEngine::shared().deliver(std::move(event));
  });
  if (!transfer->prepare()) {
    // Through the engine: a queue may start this request on the network thread as the one before
    // ends, and that one's end must reach the main loop first.
    auto self = shared_from_this();
    HttpEngine::shared().deliver([self] { self->deliverEnd(); });
    return;
  }
  HttpEngine::initializeLibrary();
  asynchronous_ = true;
  HttpEngine::shared().add(std::move(transfer));
}

void HttpRequest::startSynchronous() {
  if (!begin()) return;
  HttpEngine::initializeLibrary();
  HttpTransfer transfer(shared_from_this(), [](std::function<void()> event) { event(); });
  if (!transfer.prepare()) {
    deliverEnd();
    return;
  }
  transfer.finish(curl_easy_perform(transfer.handle()));
}

void HttpRequest::cancel() {
  if (cancelled_.exchange(true)) return;
  // A synchronous transfer sees the flag on its own thread; only the network thread needs telling.
  if (asynchronous_ && !complete_) HttpEngine::shared().cancel(identity_);
  notifyEnded();
}

void HttpRequest::setQueueHooks(std::function<void()> transferEnded, std::function<void()> ended) {
  std::lock_guard lock(endedMutex_);
  onTransferEnded_ = std::move(transferEnded);
  onEnded_ = std::move(ended);
}

void HttpRequest::notifyTransferEnded() {
  std::function<void()> hook;
  {
    std::lock_guard lock(endedMutex_);
    hook = std::exchange(onTransferEnded_, nullptr);
  }
  if (hook) hook();
}

void HttpRequest::notifyEnded() {
  std::function<void()> hook;
  {
    std::lock_guard lock(endedMutex_);
    onTransferEnded_ = nullptr;
    hook = std::exchange(onEnded_, nullptr);
  }
  if (hook) hook();
}

void HttpRequest::clearDelegatesAndCancel() {
  clearDelegates();
  cancel();
}

void HttpRequest::deliverHeaders() {
  if (cancelled_ || !headersHandler_) return;
  auto handler = headersHandler_;
  handler(*this, responseHeaders_);
}

void HttpRequest::deliverBytes() {
  // Cleared first: bytes that arrive from now on queue a report of their own.
  bytesReportQueued_ = false;
  const int64_t bytes = pendingBytes_.exchange(0);
  if (cancelled_ || !bytesHandler_ || bytes == 0) return;
  auto handler = bytesHandler_;
  handler(*this, bytes);
}

void HttpRequest::deliverEnd() {
  if (cancelled_) return;
  complete_ = true;
  // A copy, so a handler that clears the delegates does not destroy itself while it runs.
  auto handler = error_ ? failed_ : finished_;
  if (handler) handler(*this);
  notifyEnded();
}

std::string HttpRequest::responseString() const {
  const Value& contentType = valueForKey(responseHeaders_, "Content-Type");
  return ResponseText::decode(body_, contentType.is_string() ? contentType.get<std::string>() : "");
}

std::optional<std::string> HttpRequest::responseHeader(const std::string& name) const {
  for (const auto& [key, value] : responseHeaders_.items()) {
    if (::strcasecmp(key.c_str(), name.c_str()) == 0 && value.is_string()) return value.get<std::string>();
  }
  return std::nullopt;
}

std::optional<std::string> HttpRequest::stringWithContentsOfURL(const std::string& url) {
  auto request = requestWithURL(url);
  request->startSynchronous();
  if (request->error() || !Utf8::isValid(request->responseData())) return std::nullopt;
  return request->responseData();
}

void HttpRequest::setDefaultUserAgentString(std::string userAgent) {
  std::lock_guard lock(userAgentMutex());
  defaultUserAgent() = std::move(userAgent);
}

std::string HttpRequest::defaultUserAgentString() {
  std::lock_guard lock(userAgentMutex());
  return defaultUserAgent();
}

double HttpRequest::averageBandwidthUsedPerSecond() { return BandwidthMeter::shared().averageBytesPerSecond(); }

#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/NSError.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakCallback.h"

class HttpTransfer;

// One HTTP request: GET by default, a form POST through HttpFormRequest. Runs asynchronously on the
// shared network thread, reporting on the main loop, or synchronously on the calling thread,
// reporting there before startSynchronous returns (without running other main-loop work).
//
// Callbacks: every one is optional. cancel() is silent: no callback follows it, even when it is
// called from inside a callback. A request in flight keeps itself alive until its last callback
// has returned, and with it what its handlers hold: a receiver goes through the
// receiver-and-member forms, which hold it weakly.
//
// Redirects are followed as RFC 2616 says (a POST stays a POST on 301 and 302). No compressed
// replies are asked for. A request fails when it receives no data for timeOutSeconds (10 s by
// default), however long the whole transfer takes; a total time limit, when set, bounds the whole.
//
// A body kept in memory (every request but a file download) is at most kMaxBodyBytes long: past
// that the request fails with ConnectionFailure, as a broken connection does, so a server that
// never ends its reply cannot make the process grow without end.
class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
 public:
  using Handler = std::function<void(HttpRequest& request)>;
  using HeadersHandler = std::function<void(HttpRequest& request, const Value& headers)>;
  using BytesHandler = std::function<void(HttpRequest& request, int64_t bytes)>;
  using PieceHandler = std::function<void(HttpRequest& request, std::string_view piece, int64_t offset)>;

  // Far above any reply the app reads into memory (pages, playlists, envelopes).
  static constexpr size_t kMaxBodyBytes = 16 * 1024 * 1024;

  static std::shared_ptr<HttpRequest> requestWithURL(const std::string& url);
  virtual ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  const std::string& url() const { return url_; }
  // The address the reply came from once redirects were followed, known when the request ended
  // (like the other reply facts); url() before.
  const std::string& finalURL() const { return finalUrl_.empty() ? url_ : finalUrl_; }
  const std::string& requestMethod() const { return method_; }
  void setRequestMethod(std::string method) { method_ = std::move(method); }
  void addRequestHeader(const std::string& name, const std::string& value);
  const std::vector<std::pair<std::string, std::string>>& requestHeaders() const { return requestHeaders_; }
  void setShouldAttemptPersistentConnection(bool persistent) { persistent_ = persistent; }
  void setTimeOutSeconds(double seconds) { timeOutSeconds_ = seconds; }
  double timeOutSeconds() const { return timeOutSeconds_; }
  // The whole request, from its start to its last byte, redirects included, takes at most this long
  // (none by default); past it the request fails with TimedOut. For a caller that waits on the
  // reply: a server trickling a byte now and then never lets the time-out above fire.
  void setTotalTimeLimitSeconds(std::optional<double> seconds) { totalTimeLimitSeconds_ = seconds; }
  std::optional<double> totalTimeLimitSeconds() const { return totalTimeLimitSeconds_; }
  void setUserInfo(Value userInfo) { userInfo_ = std::move(userInfo); }
  const Value& userInfo() const { return userInfo_; }
  // Off by default: no Accept-Encoding is sent and bodies arrive as the server sent them.
  void setAllowCompressedResponse(bool allow) { allowCompressedResponse_ = allow; }
  // A body held in memory is read no further than this; the request then finishes with what it has.
  // A limit above kMaxBodyBytes does not lift that cap.
  void setMaxBodyBytes(std::optional<size_t> limit) { maxBodyBytes_ = limit; }

  // A file download: the body goes to the temporary path and is renamed to the destination once it
  // is complete. With resume allowed, a partial temporary file is continued with a Range request;
  // a server that ignores the Range starts the file afresh. Only a 200 or 206 reply is written; any
  // other status fails the request, without reading its body, and leaves both files as they were.
  // Each piece is written through to the temporary file as it arrives, before it counts in
  // totalBytesRead() or reaches the bytes handler: memory stays bounded however much a server
  // sends, no body is kept in memory (kMaxBodyBytes does not apply), and a reader of the temporary
  // file finds every byte reported so far.
  void setDownloadDestinationPath(std::filesystem::path path) { destination_ = std::move(path); }
  void setTemporaryFileDownloadPath(std::filesystem::path path) { temporary_ = std::move(path); }
  void setAllowResumeForFileDownloads(bool allow) { allowResume_ = allow; }
  // Called with each piece of a file download once it is written and where in the file it landed
  // (a reply that starts the file afresh starts at 0 again), on the thread that runs the transfer
  // (the network thread, or the caller's for a synchronous request): a check of the body needs no
  // second read of the file. It must be quick and touch nothing the main loop uses unlocked; what it
  // leaves may be read once the request has ended. Set it before the request starts; clearDelegates()
  // leaves it.
  void setDownloadPieceHandler(PieceHandler handler) { pieceHandler_ = std::move(handler); }
  const std::filesystem::path& downloadDestinationPath() const { return destination_; }
  const std::filesystem::path& temporaryFileDownloadPath() const { return temporary_; }
  bool allowResumeForFileDownloads() const { return allowResume_; }
  // Where the file download asked its reply to start: the partial temporary file's size when the
  // transfer began, 0 when it began afresh (a 206 must start there).
  int64_t resumeOffset() const { return resumeOffset_; }

  void setFinishedHandler(Handler handler) { finished_ = std::move(handler); }
  void setFailedHandler(Handler handler) { failed_ = std::move(handler); }
  // Called once the final reply's headers are in, before its body; cancel() there stops the body.
  void setResponseHeadersHandler(HeadersHandler handler) { headersHandler_ = std::move(handler); }
  // Called with the number of body bytes received since the last call (chunks that arrive while
  // a call is on its way to the main loop join it).
  void setBytesReceivedHandler(BytesHandler handler) { bytesHandler_ = std::move(handler); }
  // The same handlers with the receiver held weakly: the member runs while the receiver lives, with
  // the handler's arguments, all but the request, or none; nothing runs once it is gone.
  template <class T, MemberFunction Member>
  void setFinishedHandler(const std::shared_ptr<T>& receiver, Member member) {
    setFinishedHandler(weakBind(receiver, member));
  }
  template <class T, MemberFunction Member>
  void setFailedHandler(const std::shared_ptr<T>& receiver, Member member) {
    setFailedHandler(weakBind(receiver, member));
  }
  template <class T, MemberFunction Member>
  void setResponseHeadersHandler(const std::shared_ptr<T>& receiver, Member member) {
    setResponseHeadersHandler(weakBind(receiver, member));
  }
  template <class T, MemberFunction Member>
  void setBytesReceivedHandler(const std::shared_ptr<T>& receiver, Member member) {
    setBytesReceivedHandler(weakBind(receiver, member));
  }
  void clearDelegates();

  void startAsynchronous();
  void startSynchronous();
  void cancel();
  void clearDelegatesAndCancel();

  bool isCancelled() const { return cancelled_; }
  // Unique for the process's life (an address may be reused by a later request).
  uint64_t identity() const { return identity_; }
  bool isFinished() const { return complete_; }
  bool isExecuting() const { return started_ && !complete_ && !cancelled_; }

  int responseStatusCode() const { return statusCode_; }
  // Header names as "Content-Length", whatever case the server sent.
  const Value& responseHeaders() const { return responseHeaders_; }
  // One header, found whatever the case of the name; nothing when absent.
  std::optional<std::string> responseHeader(const std::string& name) const;
  // The body of a request that is not a file download.
  const std::string& responseData() const { return body_; }
  // The body as text: the charset of its Content-Type, else UTF-8 when valid, else Latin-1.
  std::string responseString() const;
  const std::optional<NSError>& error() const { return error_; }
  // The bytes received so far, including what a resumed download already had.
  int64_t totalBytesRead() const { return totalBytesRead_; }

  // The body of a synchronous GET as UTF-8 text, whatever the status; nothing on a transport
  // failure or when the body is not valid UTF-8.
  static std::optional<std::string> stringWithContentsOfURL(const std::string& url);

  // Applies to every later request that sets no User-Agent header of its own.
  static void setDefaultUserAgentString(std::string userAgent);
  static std::string defaultUserAgentString();
  static double averageBandwidthUsedPerSecond();

  static constexpr const char* kErrorDomain = "HTTPRequestErrorDomain";
  enum ErrorCode { ConnectionFailure = 1, TimedOut = 2, BadAddress = 3, BadStatus = 4, FileError = 5 };

 protected:
  explicit HttpRequest(std::string url);
  // The form body of a POST; empty for other requests.
  virtual std::string postBody() const { return {}; }

 private:
  friend class HttpTransfer;
  friend class HttpRequestQueue;

  // Runs on the main loop (asynchronous) or the calling thread (synchronous).
  void deliverHeaders();
  void deliverBytes();
  void deliverEnd();
  // Marks the request started; false when it was started or cancelled before.
  bool begin();
  void setQueueHooks(std::function<void()> transferEnded, std::function<void()> ended);
  void notifyTransferEnded();
  void notifyEnded();

  std::string url_;
  std::string method_ = "GET";
  std::vector<std::pair<std::string, std::string>> requestHeaders_;
  bool persistent_ = true;
  double timeOutSeconds_ = 10.0;
  std::optional<double> totalTimeLimitSeconds_;
  Value userInfo_;
  bool allowCompressedResponse_ = false;
  std::optional<size_t> maxBodyBytes_;
  std::filesystem::path destination_;
  std::filesystem::path temporary_;
  bool allowResume_ = false;

  Handler finished_;
  Handler failed_;
  HeadersHandler headersHandler_;
  BytesHandler bytesHandler_;
  PieceHandler pieceHandler_;
  // Set by the queue that runs the request. transferEnded: its bytes are in (network thread), so
  // the next request may start while this one is still being reported. ended: it has been
  // reported or was cancelled. Each is told at most once.
  std::mutex endedMutex_;
  std::function<void()> onTransferEnded_;
  std::function<void()> onEnded_;

  const uint64_t identity_;
  std::atomic<bool> started_{false};
  // Handed to the network thread, which then must be told of a cancel.
  std::atomic<bool> asynchronous_{false};
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> complete_{false};

  // Written by the transfer while it runs; read by callbacks after it handed them over.
  int statusCode_ = 0;
  std::string finalUrl_;
  int64_t resumeOffset_ = 0;
  Value responseHeaders_ = Value::object();
  std::string body_;
  std::optional<NSError> error_;
  std::atomic<int64_t> totalBytesRead_{0};
  std::atomic<int64_t> pendingBytes_{0};
  std::atomic<bool> bytesReportQueued_{false};
};

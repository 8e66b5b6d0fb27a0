#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/ApiResponse.h"
#include "core/net/RequestDelegate.h"
#include "platform/foundation/Value.h"

class HttpRequest;
class HttpFormRequest;

// The client of the app's backend and of the pages it fetches. GET requests carry the app's
// standard parameters (v, app, deviceid) and the caller's, each value percent-encoded here, so
// callers pass raw values. Replies are deciphered when asked, turned into the envelope, judged
// (status 200, web-fetch mode, or an envelope that could not be read count as success) and
// reported to the delegate on the main loop. A synchronous GET has reported before it returns.
//
// The delegate is not owned. Destroying the client silences every request it started;
// cancelRequest() stops the last GET and POST silently.
class Communication : public std::enable_shared_from_this<Communication> {
 public:
  // No delegate, replies not deciphered.
  static std::shared_ptr<Communication> create();
  // Replies deciphered, reported to the delegate.
  static std::shared_ptr<Communication> init(const std::shared_ptr<RequestDelegate>& delegate);
  ~Communication();
  Communication(const Communication&) = delete;
  Communication& operator=(const Communication&) = delete;

  void startRequestGet(const std::string& address, const std::optional<std::string>& requestKey,
                       const Value& params = Value());
  // Always asynchronous, whatever isSync says; the form's first field is "app".
  void startRequestPost(const std::string& address, const std::optional<std::string>& requestKey,
                        const Value& params = Value());
  void cancelRequest();
  // The address with the app's standard parameters and the caller's after them, each encoded.
  // Any thread.
  static std::string addressWithStandardParameters(const std::string& address, const Value& params);

  // Those of the last request started; while a reply is reported, those of its own request.
  const std::string& urlStr() const { return urlStr_; }
  const std::optional<std::string>& requestKey() const { return requestKey_; }
  const Value& requestParams() const { return requestParams_; }
  const std::shared_ptr<HttpFormRequest>& postRequest() const { return postRequest_; }
  const std::shared_ptr<HttpRequest>& getRequest() const { return getRequest_; }
  void setGetRequest(std::shared_ptr<HttpRequest> request) { getRequest_ = std::move(request); }
  bool isSync() const { return isSync_; }
  void setIsSync(bool sync) { isSync_ = sync; }
  bool webFetch() const { return webFetch_; }
  void setWebFetch(bool webFetch) { webFetch_ = webFetch; }
  // GET replies are read no further than this (none: whole, up to HttpRequest::kMaxBodyBytes).
  void setMaxReplyBytes(std::optional<size_t> limit) { maxReplyBytes_ = limit; }
  // Each request started from now on fails once it has taken this long in all (none: only the
  // transport's time-out for silence applies).
  void setTotalTimeLimitSeconds(std::optional<double> seconds) { totalTimeLimitSeconds_ = seconds; }
  bool needDecrypt() const { return needDecrypt_; }
  void setNeedDecrypt(bool needDecrypt) { needDecrypt_ = needDecrypt; }
  const std::shared_ptr<ApiResponse>& apiRes() const { return apiRes_; }
  std::shared_ptr<RequestDelegate> requestDelegate() const { return requestDelegate_.lock(); }
  void setRequestDelegate(const std::shared_ptr<RequestDelegate>& delegate) { requestDelegate_ = delegate; }

  // The user agent of web fetches, as the phone's media stack sent it.
  static constexpr const char* kWebFetchUserAgent =
      "AppleCoreMedia/1.0.0.11A501 (iPhone; U; CPU OS 7_0_2 like Mac OS X; zh_cn)";

 private:
  Communication() = default;

  void prepare(HttpRequest& request, const std::optional<std::string>& requestKey);
  class ReportScope;
  void requestFinished(HttpRequest& request);
  void requestFailed(HttpRequest& request);
  void reportFailure();
  void requestHeaders(const Value& headers);
  std::shared_ptr<ApiResponse> envelopeOf(const std::string& body) const;

  std::string urlStr_;
  std::optional<std::string> requestKey_;
  Value requestParams_;
  std::shared_ptr<HttpFormRequest> postRequest_;
  std::shared_ptr<HttpRequest> getRequest_;
  bool isSync_ = false;
  bool webFetch_ = false;
  bool needDecrypt_ = false;
  std::optional<size_t> maxReplyBytes_;
  std::optional<double> totalTimeLimitSeconds_;
  std::shared_ptr<ApiResponse> apiRes_;
  std::weak_ptr<RequestDelegate> requestDelegate_;
  // Every request started and not yet ended, so that destroying the client silences them all.
  std::vector<std::weak_ptr<HttpRequest>> inFlight_;
};

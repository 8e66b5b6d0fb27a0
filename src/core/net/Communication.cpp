/*
 * Sends GET and POST requests for one client and turns each reply into a call on its delegate.
 * startRequestGet or startRequestPost builds the request, and prepare() applies the shared
 * settings, records the request in inFlight_ and binds its handlers to this client. The transport
 * later calls requestFinished, requestFailed or requestHeaders. Each handler holds a ReportScope,
 * so urlStr_ and requestKey_ describe the reply's own request while the delegate runs. The client
 * must be owned by a shared_ptr, because prepare and the handlers call shared_from_this().
 */
#include "core/net/Communication.h"

#include <algorithm>

#include "core/context/AppSettings.h"
#include "core/crypto/NSString_DES.h"
#include "platform/dispatch/MainThread.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/VendorIdentifier.h"
#include "platform/net/HttpFormRequest.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/PercentEncoding.h"

// The constructor is private, so make_shared cannot reach it; new is used instead.
std::shared_ptr<Communication> Communication::create() { return std::shared_ptr<Communication>(new Communication()); }

std::shared_ptr<Communication> Communication::init(const std::shared_ptr<RequestDelegate>& delegate) {
  auto communication = create();
  communication->requestDelegate_ = delegate;
  // Only init turns deciphering on; create leaves needDecrypt_ false.
  communication->needDecrypt_ = true;
  return communication;
}

Communication::~Communication() {
  // Only requests still alive are touched: each has its handlers cleared and is cancelled, so none
  // calls into this client after it is gone.
  for (const auto& weak : inFlight_) {
    if (auto request = weak.lock()) request->clearDelegatesAndCancel();
  }
}

std::string Communication::addressWithStandardParameters(const std::string& address, const Value& params) {
  const auto bundle = NSBundle::mainBundle();
  // The standard parameters come first and the caller's follow them; params that is not an object
  // (null, an array) adds nothing.
  PercentEncoding::QueryItems items{{"v", bundle->shortVersion()},
                                    {"app", bundle->bundleIdentifier()},
                                    {"deviceid", VendorIdentifier::identifierForVendor()}};
  if (params.is_object()) {
    for (const auto& [key, value] : params.items()) items.emplace_back(key, describe(value));
  }
  return PercentEncoding::addressWithQuery(address, items);
}

void Communication::startRequestGet(const std::string& address, const std::optional<std::string>& requestKey,
                                    const Value& params) {
  MainThread::assertCurrent();
  // A web fetch goes to the address exactly as given, with no standard parameters.
  urlStr_ = webFetch_ ? address : addressWithStandardParameters(address, params);
  requestParams_ = params;
  getRequest_ = HttpRequest::requestWithURL(urlStr_);
  if (webFetch_) {
    getRequest_->addRequestHeader("User-Agent", kWebFetchUserAgent);
    getRequest_->addRequestHeader("Accept", "*/*");
  }
  // The reply limit applies only to GET; POST bodies are read whole.
  getRequest_->setMaxBodyBytes(maxReplyBytes_);
  // prepare runs before start, so the handlers and the key are in place before any reply can
  // arrive.
  prepare(*getRequest_, requestKey);
  // This local copy keeps the request alive even if a synchronous handler replaces getRequest_
  // with setGetRequest or a new start.
  auto request = getRequest_;
  if (isSync_) {
    request->startSynchronous();
  } else {
    request->startAsynchronous();
  }
}

void Communication::startRequestPost(const std::string& address, const std::optional<std::string>& requestKey,
                                     const Value& params) {
  MainThread::assertCurrent();
  urlStr_ = address;
  requestParams_ = params;
  // POST ignores webFetch_ and isSync_.
  postRequest_ = HttpFormRequest::requestWithURL(address);
  postRequest_->addPostValue("app", NSBundle::mainBundle()->bundleIdentifier());
  if (params.is_object()) {
    for (const auto& [key, value] : params.items()) postRequest_->addPostValue(key, describe(value));
  }
  prepare(*postRequest_, requestKey);
  postRequest_->startAsynchronous();
}

void Communication::prepare(HttpRequest& request, const std::optional<std::string>& requestKey) {
  request.setShouldAttemptPersistentConnection(false);
  request.setTotalTimeLimitSeconds(totalTimeLimitSeconds_);
  // A keyless request leaves requestKey_ as it was, and its user info carries no key, so while it
  // is reported the key reads as none.
  if (requestKey) {
    requestKey_ = requestKey;
    request.setUserInfo(Value{{"requestKey", *requestKey}});
  }
  // Expired entries are pruned first, so the list holds only requests that are still alive plus
  // the new one.
  std::erase_if(inFlight_, [](const std::weak_ptr<HttpRequest>& weak) { return weak.expired(); });
  // The reference is weak, so the client never keeps a finished request alive.
  inFlight_.push_back(request.weak_from_this());

  // A reply that arrives after the client is gone does nothing.
  const auto self = shared_from_this();
  request.setFinishedHandler(self, &Communication::requestFinished);
  request.setFailedHandler(self, &Communication::requestFailed);
  request.setResponseHeadersHandler(self, &Communication::requestHeaders);
}

void Communication::cancelRequest() {
  // Only the last GET and POST are cancelled; earlier ones in inFlight_ run on until the client is
  // destroyed.
  if (getRequest_) getRequest_->clearDelegatesAndCancel();
  if (postRequest_) postRequest_->clearDelegatesAndCancel();
}

std::shared_ptr<ApiResponse> Communication::envelopeOf(const std::string& body) const {
  if (!needDecrypt_) return ApiResponse::initWithJson(body);
  const auto plain = NSString_DES::decryptUseDESWithkey(body, AppSettings::current().backendKey());
  // If deciphering fails, the envelope is null, and requestFinished counts a null envelope as
  // success.
  return plain ? ApiResponse::initWithJson(*plain) : nullptr;
}

// While a reply is reported, urlStr() and requestKey() name its own request, not the last one
// started; they are put back afterwards.
class Communication::ReportScope {
 public:
  ReportScope(Communication& client, const HttpRequest& request)
      : client_(client), urlStr_(client.urlStr_), requestKey_(client.requestKey_) {
    client.urlStr_ = request.url();
    // A missing or non-string key gives none.
    const Value& key = valueForKey(request.userInfo(), "requestKey");
    client.requestKey_ = key.is_string() ? std::optional(key.get<std::string>()) : std::nullopt;
  }
  // Restoring in the destructor puts the values back on every return path of the handlers.
  ~ReportScope() {
    client_.urlStr_ = std::move(urlStr_);
    client_.requestKey_ = std::move(requestKey_);
  }
  // A copy would restore the saved values twice.
  ReportScope(const ReportScope&) = delete;
  ReportScope& operator=(const ReportScope&) = delete;

 private:
  Communication& client_;
  std::string urlStr_;
  std::optional<std::string> requestKey_;
};

void Communication::requestFinished(HttpRequest& request) {
  // Keeps the client alive while its delegate runs, even if the delegate drops it.
  auto self = shared_from_this();
  const ReportScope scope(*this, request);
  // A fresh envelope is set first, so a reply with an empty body leaves apiRes_ empty rather than
  // holding the previous reply.
  apiRes_ = std::make_shared<ApiResponse>();
  std::string body = request.responseString();
  // An empty body counts as failure whatever the HTTP status.
  if (body.empty()) {
    reportFailure();
    return;
  }
  if (webFetch_) {
    // A web fetch keeps the raw body unparsed.
    apiRes_->data.value = std::move(body);
  } else {
    apiRes_ = envelopeOf(body);
  }
  // Copying the key into the envelope lets the delegate tell replies apart.
  if (apiRes_ && requestKey_) apiRes_->requestKey = requestKey_;

  // For example, an envelope with status 500 fails; a body that cannot be deciphered leaves
  // apiRes_ null and succeeds.
  const bool succeeded = webFetch_ || !apiRes_ || apiRes_->status == 200;
  if (!succeeded) {
    reportFailure();
    return;
  }
  if (auto delegate = requestDelegate_.lock()) delegate->apiRequestDidSucceed(apiRes_, *this);
}

void Communication::requestFailed(HttpRequest& request) {
  auto self = shared_from_this();
  const ReportScope scope(*this, request);
  reportFailure();
}

void Communication::reportFailure() {
  // A failure is always reported with a null envelope, even though apiRes_ may hold what was read.
  if (auto delegate = requestDelegate_.lock()) delegate->apiRequestDidFailed(nullptr, *this);
}

void Communication::requestHeaders(const Value& headers) {
  // Headers are passed on only in web-fetch mode.
  if (!webFetch_) return;
  auto self = shared_from_this();
  if (auto delegate = requestDelegate_.lock()) delegate->apiRequestdidReceiveResponseHeaders(*this, headers);
}

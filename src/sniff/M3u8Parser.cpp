/*
 * Runs one sniff as a chain of timer and network callbacks. startParse() resets state, arms the
 * deadline and sets up the web view, agent, script and a Communication. It then either loads the
 * page and starts the fetchM3u8() ticks, or first downloads the HTML and loads it as a string. A
 * tick's non-empty answer stops the ticks and checkCandidate() requests it. A large Content-Length
 * or a body accepted by validateM3u8File() succeeds; otherwise the ticks resume. Every ending goes
 * through fetchCompleted(), which tears down through stopParse() and tells the delegate.
 */
#include "sniff/M3u8Parser.h"

#include "core/context/AppContext.h"
#include "core/net/Communication.h"
#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/NSTimer.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Utf8.h"
#include "platform/foundation/Value.h"
#include "platform/web/UIWebView.h"

namespace {

bool isPresent(const std::optional<std::string>& text) { return text && !text->empty(); }

void stopTimer(std::shared_ptr<NSTimer>& timer) {
  if (timer) timer->invalidate();
  timer.reset();
}

}  // namespace

std::shared_ptr<M3u8Parser> M3u8Parser::create() { return std::shared_ptr<M3u8Parser>(new M3u8Parser()); }

M3u8Parser::~M3u8Parser() {
  // An owner that forgot stopParse() must not leave its agent behind for every later page.
  withdrawUserAgent();
  stopTimers();
}

void M3u8Parser::webviewSetup() {
  webview_ = UIWebView::create();
  // With the sniffer as delegate, webViewShouldStartLoadWithRequest can refuse loads;
  // dropWebview() clears the link again.
  webview_->setDelegate(shared_from_this());
  webview_->setMediaPlaybackRequiresUserAction(true);
  webview_->setAllowsInlineMediaPlayback(false);
}

void M3u8Parser::startParse() {
  MainThread::assertCurrent();
  auto self = shared_from_this();
  fetchCount_ = 0;
  resultUrl_.reset();
  // Old timers are stopped before the new deadline is armed, so a restart never leaves an earlier
  // tick or check running.
  stopTimers();
  // 32 s. Tick 0 fires after one second, so tick 31 also falls at about 32 s.
  deadlineTimer_ = NSTimer::scheduledTimerWithTimeInterval(kSniffSeconds, self, &M3u8Parser::deadlinePassed, false);
  if (evaluating_) dropWebview();
  if (!webview_) webviewSetup();
  if (auto target = delegate_.lock()) target->m3u8ParseWillStartParse(*this);

  // Any agent from an earlier sniff is withdrawn first, so a site without its own agent loads with
  // the default one.
  withdrawUserAgent();
  if (isPresent(specialUA_)) {
    NSUserDefaults::standardUserDefaults()->registerDefaults(Value{{UIWebView::kUserAgentKey, *specialUA_}});
    registeredUserAgent_ = true;
  }
  // An empty site script counts as absent, like an empty agent, and falls back to kDefaultFetchJS.
  fetchJS_ = isPresent(specialJS_) ? *specialJS_ : kDefaultFetchJS;

  // Requests on this Communication are told apart by their key, kHtmlContentKey or kCheckM3u8Key.
  comm_ = Communication::create();
  comm_->setRequestDelegate(self);
  comm_->setWebFetch(true);

  if (loadHtml_) {
    // In this mode the fetch timer starts only in apiRequestDidSucceed, once the HTML is in the
    // web view.
    comm_->startRequestGet(pageUrl_, std::string(kHtmlContentKey));
    return;
  }
  // A delegate may have stopped the sniff meanwhile.
  if (!webview_) return;
  webview_->loadRequest(NSURL::URLWithString(pageUrl_));
  startFetchTimer();
}

void M3u8Parser::startFetchTimer() {
  fetchTimer_ = NSTimer::scheduledTimerWithTimeInterval(kFetchInterval, shared_from_this(), &M3u8Parser::fetchM3u8, true);
}

void M3u8Parser::stopTimers() {
  for (auto* timer : {&fetchTimer_, &deadlineTimer_, &checkTimer_}) stopTimer(*timer);
}

void M3u8Parser::deadlinePassed() { fetchCompleted(true); }

void M3u8Parser::fetchM3u8() {
  // Every tick counts, including those that start no evaluation below.
  const int64_t tick = fetchCount_++;
  if (tick >= kMaxFetchCount) {
    fetchCompleted(true);
    return;
  }
  if (!webview_ || evaluating_) return;
  evaluating_ = true;
  webview_->evaluateJavaScript(fetchJS_, shared_from_this(), &M3u8Parser::fetchEvaluated);
}

void M3u8Parser::fetchEvaluated(const std::string& candidate) {
  evaluating_ = false;
  // An empty answer keeps the ticks going; only a non-empty one stops them for a check.
  if (candidate.empty()) return;
  stopTimer(fetchTimer_);
  checkCandidate(candidate);
}

void M3u8Parser::checkCandidate(const std::string& address) {
  // A live stream sent without a length would otherwise be read for ever.
  comm_->setMaxReplyBytes(kMaxCheckedBytes);
  // A server that trickles its reply would keep the check open for ever.
  checkTimer_ = NSTimer::scheduledTimerWithTimeInterval(kCheckSeconds, shared_from_this(), &M3u8Parser::deadlinePassed, false);
  comm_->startRequestGet(address, std::string(kCheckM3u8Key));
}

bool M3u8Parser::validateM3u8File(std::string_view text) {
  // "(#EXTINF:[^\n]+)\n([^\n\r]+)": a tag with something after it, a line break, an address.
  static constexpr std::string_view kTag = "#EXTINF:";
  // Each search resumes one past the last tag. A tag line without a break returns false, because
  // no later tag can have one either.
  for (size_t at = text.find(kTag); at != std::string_view::npos; at = text.find(kTag, at + 1)) {
    const size_t rest = at + kTag.size();
    const size_t lineEnd = text.find('\n', rest);
    if (lineEnd == std::string_view::npos) return false;
    const size_t next = lineEnd + 1;
    // "#EXTINF:10,\nseg.ts" has rest 8, lineEnd 11 and 's' at 12, so it passes. "#EXTINF:\nx"
    // fails because lineEnd equals rest, and "#EXTINF:10,\n\nx" fails on the blank line.
    if (lineEnd > rest && next < text.size() && text[next] != '\n' && text[next] != '\r') return true;
  }
  return false;
}

void M3u8Parser::apiRequestdidReceiveResponseHeaders(Communication& communication, const Value& responseHeaders) {
  if (communication.requestKey() == kHtmlContentKey) return;
  // The page download never counts. A length of 5000 is accepted here, while 80 waits for the body
  // check.
  if (integerValue(valueForKey(responseHeaders, "Content-Length")) <= kMinMediaLength) return;
  resultUrl_ = communication.urlStr();
  fetchCompleted(false);
}

void M3u8Parser::apiRequestDidSucceed(const std::shared_ptr<ApiResponse>& response, Communication& communication) {
  const Value* data = response ? &response->data.value : nullptr;
  // A missing or non-string body counts as empty, which fails the playlist check.
  const std::string body = data && data->is_string() ? data->get<std::string>() : std::string();
  if (communication.requestKey() == kHtmlContentKey) {
    if (!webview_) return;
    webview_->loadHTMLString(body, std::nullopt);
    startFetchTimer();
    return;
  }
  // The length is counted in UTF-16 units and must exceed 50 before the body is scanned.
  if (Utf8::utf16Length(body) > kMinPlaylistLength && validateM3u8File(body)) {
    resultUrl_ = communication.urlStr();
    fetchCompleted(false);
    return;
  }
  // A rejected candidate stops only its check timer. The deadline keeps running, and the ticks
  // resume from the current fetchCount_.
  stopTimer(checkTimer_);
  startFetchTimer();
}

void M3u8Parser::apiRequestDidFailed(const std::shared_ptr<ApiResponse>& /*response*/, Communication& /*communication*/) {
  // Any failed request, whether the page download or a check, ends the whole sniff.
  fetchCompleted(true);
}

bool M3u8Parser::webViewShouldStartLoadWithRequest(UIWebView& /*webView*/, const std::string& absoluteUrl,
                                                   UIWebViewNavigationType /*navigationType*/) {
  // A load is refused when its absolute address contains any black-list entry as a substring.
  for (const auto& entry : AppContext::current()->app_black_list()) {
    if (absoluteUrl.find(entry) != std::string::npos) return false;
  }
  return true;
}

void M3u8Parser::fetchCompleted(bool failed) {
  // Holding self keeps the sniffer alive through the delegate call, which may drop its owner's
  // last reference.
  auto self = shared_from_this();
  stopParse();
  if (comm_) {
    comm_->cancelRequest();
    comm_->setGetRequest(nullptr);
  }
  std::optional<std::string> errorInfo;
  // A success without an address is still reported with the error text.
  if (failed || !isPresent(resultUrl_)) errorInfo = kFetchErrorText;
  if (auto target = delegate_.lock()) target->m3u8ParseDidCompleted(*this, errorInfo);
}

void M3u8Parser::stopParse() {
  MainThread::assertCurrent();
  withdrawUserAgent();
  stopTimers();
  dropWebview();
  if (comm_) comm_->cancelRequest();
}

void M3u8Parser::dropWebview() {
  // The view takes any unanswered evaluation with it.
  evaluating_ = false;
  // evaluating_ is cleared before this check, so it is reset even when there is no view.
  if (!webview_) return;
  webview_->stopLoading();
  // The discarded view can no longer call back into this sniffer.
  webview_->setDelegate(nullptr);
  webview_.reset();
}

void M3u8Parser::withdrawUserAgent() {
  // The flag makes withdrawal happen once per registration and leaves alone any agent this sniffer
  // did not register.
  if (!registeredUserAgent_) return;
  registeredUserAgent_ = false;
  NSUserDefaults::standardUserDefaults()->unregisterDefault(UIWebView::kUserAgentKey);
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/net/RequestDelegate.h"
#include "platform/web/UIWebViewDelegate.h"
#include "sniff/M3u8ParserDelegate.h"

class Communication;
class NSTimer;
class UIWebView;

// The page sniffer: finds the stream address that a source site's page builds with its own
// scripts. It loads the page in a web view that is never shown, evaluates a script there once a
// second (at most kMaxFetchCount times) until the script yields an address, fetches that address
// once to see that it is a media file or an HLS playlist, and reports the end to its delegate.
//
// The main thread never waits for the page: each tick starts an evaluation whose answer comes on a
// later pass. A tick that finds the last evaluation still unanswered (a script that hangs or is
// slow) starts no other one but still counts, so a sniff ends on time whatever the page does, with
// at most one evaluation out at once. A restart while one is out takes a fresh web view, so an
// answer about the old page never reaches the new sniff. A value longer than
// WebPage::kMaxResultLength answers as no address.
//
// Whatever a server does, a sniff ends kSniffSeconds after its start: the time its candidate
// checks take counts, and a check unanswered after kCheckSeconds fails as a timed-out request.
//
// A sniffer is made once and reused: set the page and the site's script, agent and loadHtml, then
// startParse(); a start on a running sniffer starts over. stopParse() ends a sniff silently and is
// what the owner calls before it lets the sniffer go. The delegate is not owned. Main thread only.
class M3u8Parser : public RequestDelegate,
                   public UIWebViewDelegate,
                   public std::enable_shared_from_this<M3u8Parser> {
 public:
  // The script that yields the src of the page's first <video>, or nothing.
  static constexpr const char* kDefaultFetchJS =
      "var _ZemraVideos=document.getElementsByTagName('video'); if(_ZemraVideos.length > 0) {_ZemraVideos[0].src;}";
  static constexpr const char* kFetchErrorText = "fetch error!";
  static constexpr const char* kHtmlContentKey = "htmlContent";
  static constexpr const char* kCheckM3u8Key = "checkM3u8";
  static constexpr double kFetchInterval = 1.0;
  // Ticks 0 to 30 evaluate the script; tick 31 ends the sniff.
  static constexpr int64_t kMaxFetchCount = 31;
  // A candidate whose Content-Length is above this is taken at its headers.
  static constexpr int64_t kMinMediaLength = 100;
  // A candidate's body must be longer than this to be a playlist.
  static constexpr size_t kMinPlaylistLength = 50;
  // A candidate served without a length is read no further than this for its body check.
  static constexpr size_t kMaxCheckedBytes = 1024 * 1024;
  // The whole sniff, from its start: the ticks up to the one that ends it.
  static constexpr double kSniffSeconds = (kMaxFetchCount + 1) * kFetchInterval;
  // One candidate check, from its request to its answer.
  static constexpr double kCheckSeconds = 10.0;

  // Idle, without a web view.
  static std::shared_ptr<M3u8Parser> create();
  ~M3u8Parser() override;

  std::shared_ptr<M3u8ParserDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<M3u8ParserDelegate>& delegate) { delegate_ = delegate; }
  const std::string& pageUrl() const { return pageUrl_; }
  void setPageUrl(std::string pageUrl) { pageUrl_ = std::move(pageUrl); }
  const std::optional<std::string>& specialJS() const { return specialJS_; }
  void setSpecialJS(std::optional<std::string> script) { specialJS_ = std::move(script); }
  const std::optional<std::string>& specialUA() const { return specialUA_; }
  void setSpecialUA(std::optional<std::string> userAgent) { specialUA_ = std::move(userAgent); }
  bool loadHtml() const { return loadHtml_; }
  void setLoadHtml(bool loadHtml) { loadHtml_ = loadHtml; }
  // The accepted address; cleared at each start, so it only ever names this sniff's find.
  const std::optional<std::string>& resultUrl() const { return resultUrl_; }
  const std::shared_ptr<UIWebView>& webview() const { return webview_; }
  const std::shared_ptr<NSTimer>& fetchTimer() const { return fetchTimer_; }
  // Run while a sniff does, and while its candidate check does.
  const std::shared_ptr<NSTimer>& deadlineTimer() const { return deadlineTimer_; }
  const std::shared_ptr<NSTimer>& checkTimer() const { return checkTimer_; }
  int64_t fetchCount() const { return fetchCount_; }
  // An evaluation has been started and not answered yet.
  bool evaluating() const { return evaluating_; }

  void startParse();
  void stopParse();

  // Whether a candidate's body is an HLS playlist: an EXTINF line followed by an address line.
  static bool validateM3u8File(std::string_view text);

  // RequestDelegate
  void apiRequestdidReceiveResponseHeaders(Communication& communication, const Value& responseHeaders) override;
  void apiRequestDidSucceed(const std::shared_ptr<ApiResponse>& response, Communication& communication) override;
  void apiRequestDidFailed(const std::shared_ptr<ApiResponse>& response, Communication& communication) override;

  // UIWebViewDelegate: the black list.
  bool webViewShouldStartLoadWithRequest(UIWebView& webView, const std::string& absoluteUrl,
                                         UIWebViewNavigationType navigationType) override;

 private:
  M3u8Parser() = default;

  void webviewSetup();
  void dropWebview();
  void startFetchTimer();
  void stopTimers();
  void deadlinePassed();
  void fetchM3u8();
  void fetchEvaluated(const std::string& candidate);
  void checkCandidate(const std::string& address);
  void fetchCompleted(bool failed);
  void withdrawUserAgent();

  std::string pageUrl_;
  std::optional<std::string> specialJS_;
  std::optional<std::string> specialUA_;
  bool loadHtml_ = false;
  std::optional<std::string> resultUrl_;
  std::weak_ptr<M3u8ParserDelegate> delegate_;
  std::shared_ptr<UIWebView> webview_;
  std::shared_ptr<NSTimer> fetchTimer_;
  std::shared_ptr<NSTimer> deadlineTimer_;
  std::shared_ptr<NSTimer> checkTimer_;
  int64_t fetchCount_ = 0;
  bool evaluating_ = false;
  std::string fetchJS_;
  std::shared_ptr<Communication> comm_;
  // Only the agent this sniffer registered is withdrawn.
  bool registeredUserAgent_ = false;
};

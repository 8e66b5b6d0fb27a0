/*
 * Drives the WebKit engine through UIWebView and M3u8Parser against a local BackendServer in an
 * AppSandbox. The tests spin the main RunLoop until a condition holds or the hang guard runs out.
 * The fixture installs the engine, serves pages and playlists, and offers three helpers: one loads
 * a page in a fresh view, one evaluates a script and waits for its answer, and one runs a sniff
 * tick by tick on the sandbox's virtual clock while the page runs in real time. The tests cover
 * late video sources, navigation questions for redirects and frames, the user agent default,
 * script result text and its length limit, silence after stop, view recycling, blocked popups,
 * dialogs, released views and hostile pages that must not stall the loop.
 */
#include "platform/web/engine/WebKitEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/web/UIWebView.h"
#include "platform/web/WebPage.h"
#include "platform/web/engine/WebKitView.h"
#include "sniff/M3u8Parser.h"
#include "support/AppSandbox.h"
#include "support/HangGuard.h"
#include "support/MainLoopProbe.h"
#include "support/StubAppContext.h"

namespace {


// What the view asked and told, with a refusal for addresses holding a marker.
class NavigationRecorder : public UIWebViewDelegate {
 public:
  // Each question is appended with its answer, duplicates included. Any address containing
  // "blocked" is refused.
  bool webViewShouldStartLoadWithRequest(UIWebView& /*webView*/, const std::string& absoluteUrl,
                                         UIWebViewNavigationType /*navigationType*/) override {
    const bool allowed = absoluteUrl.find("blocked") == std::string::npos;
    asked.emplace_back(absoluteUrl, allowed);
    return allowed;
  }
  // These counters are how the tests tell that a load ended, as finishes + fails.
  void webViewDidStartLoad(UIWebView& /*webView*/) override { ++starts; }
  void webViewDidFinishLoad(UIWebView& /*webView*/) override { ++finishes; }
  void webViewDidFailLoadWithError(UIWebView& /*webView*/, const NSError& /*error*/) override { ++fails; }

  // Matches whole addresses whether allowed or refused, so a refused address still counts as
  // asked.
  bool wasAsked(const std::string& url) const {
    for (const auto& [address, allowed] : asked) {
      if (address == url) return true;
    }
    return false;
  }

  std::vector<std::pair<std::string, bool>> asked;
  int starts = 0;
  int finishes = 0;
  int fails = 0;
};

class SniffEnd : public M3u8ParserDelegate {
 public:
  // The completion is recorded with its error text. Success arrives as nullopt, as the sniff tests
  // expect.
  void m3u8ParseDidCompleted(M3u8Parser& /*parser*/, const std::optional<std::string>& errorInfo) override {
    ended = true;
    error = errorInfo;
  }
  bool ended = false;
  std::optional<std::string> error;
};

// A page whose script sets the first video's source after 300 ms, as source sites do.
std::string delayedVideoPage(const std::string& streamUrl) {
  // The stream address is put inside a single-quoted script string as it is.
  return "<html><body><video id='v'></video><script>setTimeout(function() {"
         "document.getElementById('v').src = '" + streamUrl + "'; }, 300);</script></body></html>";
}

class WebKitEngineTest : public ::testing::Test {
 protected:
  // The engine is installed before any view is made. /blank.html is served for the tests that only
  // need some loaded page.
  void SetUp() override {
    WebEngine::install(std::make_shared<WebKitEngine>());
    server().start();
    serveHtml("/blank.html", "<html><body>blank</body></html>");
  }

  BackendServer& server() { return sandbox_.server(); }
  void serveHtml(const std::string& path, std::string html) {
    BackendServer::Reply reply;
    reply.body = std::move(html);
    reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    server().setReply(path, std::move(reply));
  }
  void servePlaylist(const std::string& path) {
    BackendServer::Reply reply;
    // A one-segment playlist with an end marker, served as an HLS playlist type.
    reply.body = "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nsegment-0.ts\n#EXT-X-ENDLIST\n";
    reply.headers = {{"Content-Type", "application/vnd.apple.mpegurl"}};
    server().setReply(path, std::move(reply));
  }
  // Returns whether the condition held before kHangGuard ran out. Callers that ignore the result
  // just wait at most that long.
  bool until(const std::function<bool()>& condition) { return RunLoop::main().runUntil(condition, kHangGuard); }
  // The view's answer to the script; none when it gave none in time.
  std::optional<std::string> evaluated(UIWebView& view, const std::string& script) {
    // The empty string is a real answer (see the evaluation test). nullopt means only that nothing
    // came within the hang guard.
    std::optional<std::string> answer;
    view.evaluateJavaScript(script, [&](const std::string& text) { answer = text; });
    until([&] { return answer.has_value(); });
    return answer;
  }

  // Loads the address in a fresh view and waits for the end of its load.
  std::shared_ptr<UIWebView> loaded(const std::string& path, const std::shared_ptr<NavigationRecorder>& recorder) {
    auto view = UIWebView::create();
    view->setDelegate(recorder);
    view->loadRequest(NSURL::URLWithString(server().url(path)));
    // EXPECT rather than ASSERT, so the view is returned even when the load never ended; the path
    // names the failure.
    EXPECT_TRUE(until([&] { return recorder->finishes + recorder->fails > 0; })) << path;
    return view;
  }

  // Until the page the sniffer loaded is there, its video element included. The poll clock is
  // virtual and the page real: a busy machine may take seconds to start the web process and load
  // the page, which must not eat the sniff's ticks.
  bool pageThere(M3u8Parser& parser) {
    static constexpr const char* kThere =
        "document.readyState == 'complete' && document.getElementsByTagName('video').length > 0";
    // The answer is shared with the callback because an evaluation may answer after until has
    // returned and this frame is gone.
    auto answer = std::make_shared<std::optional<std::string>>();
    bool asked = false;
    // One question is out at a time. While an asked one has no answer the poll waits; any answer
    // other than "true" is cleared and the question is asked again.
    return until([&] {
      if (*answer == "true") return true;
      // The parser may not have made its web view yet, so the poll keeps returning false until it
      // has.
      const auto& view = parser.webview();
      if (!view || (asked && !answer->has_value())) return false;
      answer->reset();
      asked = true;
      view->evaluateJavaScript(kThere, [answer](const std::string& text) { *answer = text; });
      return false;
    });
  }

  // Runs a sniff, moving the virtual poll clock a second at a time while the page runs for real,
  // from the moment the page is there. After each tick the page gets up to answerWait to answer (a
  // page that is starting up answers late); between ticks its own timers get a short while.
  std::shared_ptr<SniffEnd> sniff(M3u8Parser& parser, std::chrono::milliseconds answerWait = kHangGuard) {
    auto end = std::make_shared<SniffEnd>();
    parser.setDelegate(end);
    parser.startParse();
    EXPECT_TRUE(pageThere(parser));
    // Runs at most kMaxFetchCount + 1 ticks (tick 0 through kMaxFetchCount) and stops as soon as
    // the parser ends.
    for (int tick = 0; tick <= M3u8Parser::kMaxFetchCount && !end->ended; ++tick) {
      // The page's own timers get up to 200 ms of real time. The 300 ms setTimeout of
      // delayedVideoPage fires over a couple of ticks.
      RunLoop::main().runUntil([&] { return end->ended; }, std::chrono::milliseconds(200));
      // Moving the virtual clock one fetch interval lets the parser's poll timer fire.
      sandbox_.time().loop().advance(M3u8Parser::kFetchInterval);
      // Gives the evaluation the poll started up to answerWait to answer.
      RunLoop::main().runUntil([&] { return end->ended || !parser.evaluating(); }, answerWait);
      // Waits until the parser has set its next timer, so the next advance has something to fire.
      until([&] { return end->ended || parser.fetchTimer(); });
    }
    return end;
  }

  // The sandbox owns the server and the virtual clock that sniff advances.
  AppSandbox sandbox_;
  std::shared_ptr<StubAppContext> context_ = StubAppContext::create();
};

TEST_F(WebKitEngineTest, APageWhoseScriptSetsTheVideoSourceLaterIsSniffed) {
  servePlaylist("/stream/index.m3u8");
  serveHtml("/episode.html", delayedVideoPage(server().url("/stream/index.m3u8")));
  auto parser = M3u8Parser::create();
  parser->setPageUrl(server().url("/episode.html"));

  auto end = sniff(*parser);

  ASSERT_TRUE(end->ended);
  EXPECT_EQ(end->error, std::nullopt);
  // The result is the playlist's full address as the server gives it.
  EXPECT_EQ(parser->resultUrl(), server().url("/stream/index.m3u8"));
}

TEST_F(WebKitEngineTest, AnHtmlTextWithoutABaseAddressIsSniffed) {
  servePlaylist("/text/index.m3u8");
  serveHtml("/text.html", delayedVideoPage(server().url("/text/index.m3u8")));
  auto parser = M3u8Parser::create();
  parser->setPageUrl(server().url("/text.html"));
  // The same page as the first sniff, with setLoadHtml(true) set. The result must still be the
  // playlist's full address.
  parser->setLoadHtml(true);

  auto end = sniff(*parser);

  ASSERT_TRUE(end->ended);
  EXPECT_EQ(end->error, std::nullopt);
  EXPECT_EQ(parser->resultUrl(), server().url("/text/index.m3u8"));
}

TEST_F(WebKitEngineTest, RedirectsAndFramesAreAskedAboutAndARefusedOneIsNeverRequested) {
  BackendServer::Reply moved;
  moved.status = 302;
  moved.headers = {{"Location", server().url("/landing.html")}};
  // /moved answers 302 to /landing.html, so both the redirect and its target are asked about.
  server().setReply("/moved", moved);
  serveHtml("/landing.html", "<html><body><iframe src='/framed.html'></iframe>"
                             "<iframe src='/blocked-frame.html'></iframe></body></html>");
  serveHtml("/framed.html", "<html><body>framed</body></html>");
  serveHtml("/blocked-frame.html", "<html><body>never</body></html>");
  auto recorder = std::make_shared<NavigationRecorder>();

  auto view = loaded("/moved", recorder);
  // Frames load after the main frame's end is reported, so the wait is on the server's request
  // log.
  ASSERT_TRUE(until([&] { return server().requestsFor("/framed.html").size() == 1; }));
  // The result is ignored: this only gives the refused frame's question time to be recorded.
  until([&] { return recorder->wasAsked(server().url("/blocked-frame.html")); });

  EXPECT_TRUE(recorder->wasAsked(server().url("/moved")));
  EXPECT_TRUE(recorder->wasAsked(server().url("/landing.html")));
  EXPECT_TRUE(recorder->wasAsked(server().url("/framed.html")));
  EXPECT_TRUE(recorder->wasAsked(server().url("/blocked-frame.html")));
  // A refused address is never requested from the server.
  EXPECT_TRUE(server().requestsFor("/blocked-frame.html").empty());
  // The redirect and the frames add no load reports: exactly one end for the whole navigation.
  EXPECT_EQ(recorder->finishes + recorder->fails, 1);
}

TEST_F(WebKitEngineTest, TheRegisteredUserAgentReachesTheServerAndIsGoneAfterItsWithdrawal) {
  auto defaults = NSUserDefaults::standardUserDefaults();
  // A registered default under kUserAgentKey becomes the user agent sent with requests.
  defaults->registerDefaults(Value{{UIWebView::kUserAgentKey, "SniffAgent/1.0"}});
  auto recorder = std::make_shared<NavigationRecorder>();
  auto view = loaded("/blank.html", recorder);
  ASSERT_EQ(server().requestsFor("/blank.html").size(), 1u);
  EXPECT_EQ(server().requestsFor("/blank.html")[0].header("user-agent"), "SniffAgent/1.0");

  // Once the default is withdrawn, the next load must carry the engine's own agent: present, not
  // empty and different.
  defaults->unregisterDefault(UIWebView::kUserAgentKey);
  serveHtml("/again.html", "<html><body>again</body></html>");
  view->loadRequest(NSURL::URLWithString(server().url("/again.html")));
  // The second end report belongs to the load of /again.html.
  ASSERT_TRUE(until([&] { return recorder->finishes + recorder->fails == 2; }));
  ASSERT_EQ(server().requestsFor("/again.html").size(), 1u);
  const auto agent = server().requestsFor("/again.html")[0].header("user-agent");
  ASSERT_TRUE(agent);
  EXPECT_NE(*agent, "SniffAgent/1.0");
  EXPECT_FALSE(agent->empty());
}

TEST_F(WebKitEngineTest, EvaluationGivesTheValuesTextAndNothingForUndefinedNullOrAnError) {
  auto recorder = std::make_shared<NavigationRecorder>();
  auto view = loaded("/blank.html", recorder);
  // Values give their text. Undefined, null, a thrown error, a syntax error, and the parser's
  // default fetch script on this page without video all give the empty string.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1 + 2", "3"},
      {"'a' + 'b'", "ab"},
      {"document.body.textContent", "blank"},
      {"undefined", ""},
      {"null", ""},
      {"throw new Error('x')", ""},
      {"this is not a script", ""},
      {M3u8Parser::kDefaultFetchJS, ""},
  };
  for (const auto& [script, text] : cases) {
    SCOPED_TRACE(script);
    EXPECT_EQ(evaluated(*view, script), text);
  }
}

TEST_F(WebKitEngineTest, NothingArrivesAfterTheOwnerStopsAndClearsTheDelegate) {
  BackendServer::Reply slow;
  slow.body = "<html><body>slow</body></html>";
  slow.headers = {{"Content-Type", "text/html"}};
  // The reply is delayed half a second so the load is still in flight when it is stopped.
  slow.delaySeconds = 0.5;
  server().setReply("/slow.html", slow);
  auto recorder = std::make_shared<NavigationRecorder>();
  auto view = UIWebView::create();
  view->setDelegate(recorder);
  view->loadRequest(NSURL::URLWithString(server().url("/slow.html")));
  ASSERT_TRUE(until([&] { return recorder->starts == 1; }));

  view->stopLoading();
  // The delegate is cleared right after the stop, with the reply still on its way.
  view->setDelegate(nullptr);
  const int before = recorder->finishes + recorder->fails;
  // Runs 800 ms, past the 500 ms delay, so a late report would have had time to arrive.
  RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(800));

  EXPECT_EQ(recorder->finishes + recorder->fails, before);
}

TEST_F(WebKitEngineTest, AViewMadeAnewAfterManyLoadsGoesOnLoadingAndReporting) {
  auto recorder = std::make_shared<NavigationRecorder>();
  auto view = loaded("/blank.html", recorder);
  // Loads kLoadsBeforeRecycle + 1 pages after the first, passing the point where the view is made
  // anew.
  for (int load = 1; load <= WebKitView::kLoadsBeforeRecycle + 1; ++load) {
    serveHtml("/page" + std::to_string(load) + ".html", "<html><body>page " + std::to_string(load) + "</body></html>");
    view->loadRequest(NSURL::URLWithString(server().url("/page" + std::to_string(load) + ".html")));
    // The first load of /blank.html already counts, so load n waits for n + 1 ends; load 1 waits
    // for 2.
    ASSERT_TRUE(until([&] { return recorder->finishes + recorder->fails == load + 1; })) << load;
  }
  EXPECT_EQ(recorder->fails, 0);
  // The view made anew still answers for the last page loaded.
  EXPECT_EQ(evaluated(*view, "document.body.textContent"),
            "page " + std::to_string(WebKitView::kLoadsBeforeRecycle + 1));
}

TEST_F(WebKitEngineTest, APageCannotOpenAWindow) {
  serveHtml("/popup.html", "<html><body>popup</body></html>");
  // The page tries to open a window as it loads, and the script below tries again.
  serveHtml("/opener.html", "<html><body><script>window.open('/popup.html');</script></body></html>");
  auto recorder = std::make_shared<NavigationRecorder>();
  auto view = loaded("/opener.html", recorder);
  // The trailing 1 gives the script a plain value to answer with, whatever window.open returns.
  evaluated(*view, "window.open('/popup.html', '_blank'); 1");
  // Waits up to 500 ms for a request that must never come; it ends early only when the test fails.
  RunLoop::main().runUntil([&] { return !server().requestsFor("/popup.html").empty(); }, std::chrono::milliseconds(500));

  EXPECT_TRUE(server().requestsFor("/popup.html").empty());
}

TEST_F(WebKitEngineTest, ALongTextIsGivenUpToTheLimitAndNothingPastIt) {
  auto recorder = std::make_shared<NavigationRecorder>();
  auto view = loaded("/blank.html", recorder);
  const auto limit = std::to_string(WebPage::kMaxResultLength);

  const auto atLimit = evaluated(*view, "'x'.repeat(" + limit + ")");
  ASSERT_TRUE(atLimit);
  // A text of exactly kMaxResultLength characters is given whole.
  EXPECT_EQ(atLimit->size(), WebPage::kMaxResultLength);
  // One character more gives the empty string, not a cut text.
  EXPECT_EQ(evaluated(*view, "'x'.repeat(" + limit + " + 1)"), "");
  // The array's text is the limit's x's followed by ",y", two characters over the limit.
  EXPECT_EQ(evaluated(*view, "['x'.repeat(" + limit + "), 'y']"), "") << "measured as the text it gives";
}

TEST_F(WebKitEngineTest, DialogsAreDismissedAsCancelledWithoutHoldingTheScript) {
  auto recorder = std::make_shared<NavigationRecorder>();
  auto view = loaded("/blank.html", recorder);

  // alert returns, confirm gives false and prompt gives null, and the script runs on to its value.
  EXPECT_EQ(evaluated(*view, "alert('a'); var c = confirm('b'); var p = prompt('c', 'd'); c + ' ' + p"), "false null");
}

TEST_F(WebKitEngineTest, AnAnswerOutWhenTheViewIsReleasedNeverArrives) {
  auto recorder = std::make_shared<NavigationRecorder>();
  auto view = loaded("/blank.html", recorder);
  auto released = loaded("/blank.html", recorder);
  bool answered = false;

  // The local answered outlives the callback's chance to run: it lives to the end of the test.
  released->evaluateJavaScript("'late'", [&](const std::string&) { answered = true; });
  // Dropping the last reference releases the view while its evaluation is still out.
  released.reset();
  // Asked after it, the live view's answer comes after the one that was out.
  ASSERT_EQ(evaluated(*view, "'live'"), "live");
  // A further 300 ms for a late answer to show up.
  RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(300));

  EXPECT_FALSE(answered);
}

struct HostileCase {
  const char* name;
  std::string script;
};

// Makes gtest print a case by its name rather than by its bytes.
void PrintTo(const HostileCase& hostile, std::ostream* out) { *out << hostile.name; }

class WebKitHostilePageTest : public WebKitEngineTest, public ::testing::WithParamInterface<HostileCase> {};

// Waiting on the page would hold the loop for seconds on every poll; this leaves room for a busy
// machine and a sanitizer build.
constexpr auto kLongestMainLoopWait = std::chrono::milliseconds(1000);

TEST_P(WebKitHostilePageTest, TheSniffEndsWithNoAddressAndTheMainLoopNeverWaitsOnThePage) {
  // The video's source is in the markup. The parser's sniff script is replaced by the case's
  // script.
  serveHtml("/hostile.html", "<html><body><video src='/stream.m3u8'></video></body></html>");
  auto parser = M3u8Parser::create();
  parser->setPageUrl(server().url("/hostile.html"));
  parser->setSpecialJS(GetParam().script);
  // The probe measures the longest main loop wait from here on, the sniff included.
  MainLoopProbe probe;

  // The page never answers, or answers nothing usable: each tick waits a little only.
  auto end = sniff(*parser, std::chrono::milliseconds(200));

  ASSERT_TRUE(end->ended);
  // The sniff ends with kFetchErrorText and no result address.
  EXPECT_EQ(end->error, M3u8Parser::kFetchErrorText);
  EXPECT_FALSE(parser->resultUrl());
  EXPECT_LT(probe.longestWait(), kLongestMainLoopWait);
  // The measured wait is stored in the test's XML output.
  RecordProperty("longest_main_loop_wait_ms", static_cast<int>(probe.longestWait().count()));
}

// The cases are a script that never returns, endless dialogs, and a result over 50 MiB that starts
// like an address. The name becomes each instance's suffix.
INSTANTIATE_TEST_SUITE_P(
    Pages, WebKitHostilePageTest,
    ::testing::Values(HostileCase{"SniffScriptNeverReturns", "while (true) {}"},
                      HostileCase{"AlertLoop", "while (true) { alert('x'); confirm('y'); }"},
                      HostileCase{"HugeResult", "'http://127.0.0.1/' + 'x'.repeat(50 * 1024 * 1024)"}),
    [](const ::testing::TestParamInfo<HostileCase>& param) { return std::string(param.param.name); });

}  // namespace

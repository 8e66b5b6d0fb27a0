/*
 * Tests M3u8Parser alone. startParse loads the page in a web view from a fake engine, and a timer
 * evaluates a script every kFetchInterval. A non-empty answer is checked with a real request to
 * the sandbox server before the delegate hears the sniff's single end. An end without error text
 * means the candidate was accepted and resultUrl holds it. "fetch error!" ends a failed check, a
 * check past its deadline, or a sniff out of polls. Ticks keep counting while a check or an
 * evaluation is out, so the sniff still ends on time.
 */
#include "sniff/M3u8Parser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "core/net/Communication.h"
#include "platform/dispatch/NSTimer.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UIWindow.h"
#include "platform/web/UIWebView.h"
#include "support/AppSandbox.h"
#include "support/FakeWebEngine.h"
#include "support/HangGuard.h"
#include "support/HeldReply.h"
#include "support/StubAppContext.h"
#include "support/WindowPicture.h"

namespace {

constexpr const char* kPage = "http://127.0.0.1:9/episode.html";
// An EXTINF line followed by an address line.
const std::string kPlaylistHead = "#EXTM3U\n#EXTINF:10,\nsegment-0.ts\n";

// A playlist of exactly `length` characters, padded before its EXTINF line.
std::string playlistOfLength(size_t length) { return std::string(length - kPlaylistHead.size(), '#') + "\n" + kPlaylistHead.substr(1); }

// Counts starts and, for each end, keeps the error text and the result address read at that
// moment. onEnd lets a test act inside the end callback.
class EndRecorder : public M3u8ParserDelegate {
 public:
  void m3u8ParseWillStartParse(M3u8Parser& /*parser*/) override { ++starts; }
  void m3u8ParseDidCompleted(M3u8Parser& parser, const std::optional<std::string>& errorInfo) override {
    ends.push_back(errorInfo);
    // Read during the callback, because a later startParse clears the result.
    results.push_back(parser.resultUrl());
    if (onEnd) onEnd(parser);
  }

  int starts = 0;
  std::vector<std::optional<std::string>> ends;
  std::vector<std::optional<std::string>> results;
  std::function<void(M3u8Parser&)> onEnd;
};

class M3u8ParserTest : public ::testing::Test {
 protected:
  // The server must be running before any candidate check is sent to it.
  void SetUp() override {
    sandbox_.server().start();
    parser_->setDelegate(recorder_);
    parser_->setPageUrl(kPage);
  }
  // Stops any sniff left running so its timer and view do not outlive the test.
  void TearDown() override { parser_->stopParse(); }

  // The page the running sniff loaded.
  FakeWebPage& page() { return *engine_->lastPage(); }
  // Advances the fake loop by whole poll intervals; it does not move real requests.
  void tick(int ticks = 1) { sandbox_.time().loop().advance(M3u8Parser::kFetchInterval * ticks); }
  // Ends of the sniff so far, after the candidate check's reply (a real request) has come in.
  bool waitForReply() {
    return RunLoop::main().runUntil([&] { return !recorder_->ends.empty() || parser_->fetchTimer(); },
                                    kHangGuard);
  }
  std::string candidate(const std::string& path) { return sandbox_.server().url(path); }
  void serve(const std::string& path, std::string body, std::optional<size_t> length = std::nullopt, int status = 200) {
    BackendServer::Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentLength = length;
    sandbox_.server().setReply(path, reply);
  }
  // Starts a sniff whose script answers the candidate at the tick'th evaluation (0-based).
  void sniffFindingAt(int tick, const std::string& address) {
    parser_->startParse();
    std::vector<std::string> answers(tick, "");
    answers.push_back(address);
    page().queueEvaluations(answers);
    this->tick(tick + 1);
  }

  AppSandbox sandbox_;
  std::shared_ptr<FakeWebEngine> engine_ = FakeWebEngine::install();
  std::shared_ptr<StubAppContext> context_ = StubAppContext::create();
  std::shared_ptr<M3u8Parser> parser_ = M3u8Parser::create();
  std::shared_ptr<EndRecorder> recorder_ = std::make_shared<EndRecorder>();
};

// The page loads as a page, with media needing a user action and no inline playback. Polls use the
// default script until setSpecialJS gives another and the sniff starts again.
TEST_F(M3u8ParserTest, StartLoadsThePageWithTheDefaultScriptAndPollsEverySecond) {
  parser_->startParse();

  EXPECT_EQ(recorder_->starts, 1);
  ASSERT_EQ(page().loads().size(), 1u);
  EXPECT_EQ(page().loads()[0].url, kPage);
  EXPECT_EQ(page().loads()[0].kind, FakeWebPage::Kind::Page);
  EXPECT_TRUE(parser_->webview()->mediaPlaybackRequiresUserAction());
  EXPECT_FALSE(parser_->webview()->allowsInlineMediaPlayback());
  tick();
  EXPECT_EQ(page().evaluatedScripts(), std::vector<std::string>{M3u8Parser::kDefaultFetchJS});

  parser_->setSpecialJS("document.title");
  parser_->startParse();
  tick();
  EXPECT_EQ(page().evaluatedScripts().back(), "document.title");
}

// Three rounds of loading and changing the page, each while a picture of the window is taken,
// never snapshot or size the page.
TEST_F(M3u8ParserTest, ItsPageIsNeverPicturedHoweverItChangesWhileTheScreenIsDrawn) {
  const auto window = UIWindow::create(CGRect::make(0, 0, 320, 568));
  window->makeKeyAndVisible();
  parser_->startParse();

  for (int change = 0; change < 3; ++change) {
    page().start();
    page().changeContent();
    page().finish();
    WindowPicture painted(window);
    tick();
  }

  EXPECT_EQ(page().snapshots(), 0);
  EXPECT_TRUE(page().sizes().empty());
}

// The 31st tick makes the last evaluation. The 32nd evaluates nothing and ends the sniff, dropping
// the view and the timer and leaving no pending work.
TEST_F(M3u8ParserTest, ThirtyOneEvaluationsThenFetchErrorOnTheThirtySecondTick) {
  parser_->startParse();
  tick(31);
  EXPECT_EQ(page().evaluatedScripts().size(), 31u);
  EXPECT_TRUE(recorder_->ends.empty());

  tick();
  EXPECT_EQ(page().evaluatedScripts().size(), 31u);
  ASSERT_EQ(recorder_->ends.size(), 1u);
  EXPECT_EQ(recorder_->ends[0], "fetch error!");
  EXPECT_FALSE(parser_->webview());
  EXPECT_FALSE(parser_->fetchTimer());
  EXPECT_EQ(sandbox_.time().loop().pendingCount(), 0u);
}

// A candidate answered at the tenth poll is refused as too short. Polling goes on from count 10 to
// 11 rather than starting over, so the sniff still ends after 31 evaluations, at the 32nd tick.
TEST_F(M3u8ParserTest, ACandidateRefusedAtTickTenResumesAtTickElevenNotFromZero) {
  serve("/short.m3u8", "#EXTM3U\n");
  sniffFindingAt(9, candidate("/short.m3u8"));
  ASSERT_TRUE(waitForReply());
  ASSERT_TRUE(recorder_->ends.empty());
  EXPECT_EQ(parser_->fetchCount(), 10);

  auto& sniffed = page();
  tick();
  EXPECT_EQ(parser_->fetchCount(), 11);
  EXPECT_EQ(sniffed.evaluatedScripts().size(), 11u);
  tick(20);
  EXPECT_EQ(sniffed.evaluatedScripts().size(), 31u);
  EXPECT_TRUE(recorder_->ends.empty());
  tick();
  ASSERT_EQ(recorder_->ends.size(), 1u);
  EXPECT_EQ(recorder_->ends[0], "fetch error!");
}

// While one evaluation hangs no other is started, yet each tick still adds to fetchCount, so the
// sniff ends at the 32nd tick as usual.
TEST_F(M3u8ParserTest, AHangingScriptIsNotEvaluatedAgainAndTheSniffStillEndsOnTime) {
  parser_->startParse();
  page().hangScripts(true);
  tick(31);
  EXPECT_EQ(page().evaluatedScripts().size(), 1u) << "no evaluation while one is out";
  EXPECT_EQ(parser_->fetchCount(), 31);
  EXPECT_TRUE(recorder_->ends.empty());

  tick();
  ASSERT_EQ(recorder_->ends.size(), 1u);
  EXPECT_EQ(recorder_->ends[0], "fetch error!");
  EXPECT_FALSE(parser_->evaluating());
  EXPECT_EQ(sandbox_.time().loop().pendingCount(), 0u);
}

// An answer that comes after five hung ticks is checked like any other. Those ticks still count: 1
// evaluation plus 26 more makes 27 while fetchCount reaches 31, and the next tick ends the sniff.
TEST_F(M3u8ParserTest, ALateAnswerIsCheckedAndTheTicksItMissedStillCount) {
  serve("/short.m3u8", "#EXTM3U\n");
  parser_->startParse();
  page().hangScripts(true);
  tick(5);
  ASSERT_TRUE(parser_->evaluating());

  page().queueEvaluations({candidate("/short.m3u8")});
  page().endHangingScripts();
  sandbox_.time().loop().runUntilIdle();
  EXPECT_FALSE(parser_->evaluating());
  ASSERT_TRUE(waitForReply());
  ASSERT_EQ(sandbox_.server().requestsFor("/short.m3u8").size(), 1u);
  EXPECT_TRUE(recorder_->ends.empty());

  page().hangScripts(false);
  tick(26);
  EXPECT_EQ(page().evaluatedScripts().size(), 27u) << "ticks 1 to 4 counted though nothing was evaluated";
  EXPECT_TRUE(recorder_->ends.empty());
  tick();
  ASSERT_EQ(recorder_->ends.size(), 1u);
  EXPECT_EQ(recorder_->ends[0], "fetch error!");
}

// An evaluation still out when the sniff stops or starts over must start no check and no end; only
// the restarted sniff has a timer.
TEST_F(M3u8ParserTest, AnAnswerOutWhenTheSniffStopsOrStartsOverReachesNothing) {
  serve("/old.m3u8", playlistOfLength(120));
  for (const bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "start over" : "stop");
    parser_->startParse();
    auto old = engine_->lastPage();
    old->hangScripts(true);
    tick();
    ASSERT_TRUE(parser_->evaluating());

    if (restart) {
      parser_->startParse();
      EXPECT_NE(engine_->lastPage(), old) << "a fresh view for the new sniff";
    } else {
      parser_->stopParse();
    }
    old->queueEvaluations({candidate("/old.m3u8")});
    old->endHangingScripts();
    sandbox_.time().loop().runUntilIdle();

    EXPECT_FALSE(parser_->evaluating());
    EXPECT_TRUE(sandbox_.server().requestsFor("/old.m3u8").empty());
    EXPECT_TRUE(recorder_->ends.empty());
    EXPECT_EQ(bool(parser_->fetchTimer()), restart);
    parser_->stopParse();
  }
}

// A reply to the candidate check and whether the check must accept it.
struct CheckCase {
  const char* name;
  std::string body;
  std::optional<size_t> contentLength;  // none: the body's own length
  int status;
  bool accepted;
};

// Lets gtest print a case by its name.
void PrintTo(const CheckCase& check, std::ostream* out) { *out << check.name; }

class M3u8ParserCheckTest : public M3u8ParserTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(M3u8ParserCheckTest, TheCandidateCheckAcceptsByLengthOrPlaylist) {
  const auto& check = GetParam();
  BackendServer::Reply reply;
  reply.status = check.status;
  reply.body = check.body;
  reply.contentLength = check.contentLength;
  sandbox_.server().setReply("/candidate", reply);

  sniffFindingAt(0, candidate("/candidate"));
  ASSERT_TRUE(waitForReply());

  if (check.accepted) {
    ASSERT_EQ(recorder_->ends.size(), 1u);
    EXPECT_EQ(recorder_->ends[0], std::nullopt);
    EXPECT_EQ(parser_->resultUrl(), candidate("/candidate"));
  } else {
    EXPECT_TRUE(recorder_->ends.empty());
    EXPECT_TRUE(parser_->fetchTimer());
    EXPECT_FALSE(parser_->resultUrl());
  }
}

// A header length over 100 is accepted whatever the body or status, even a 404 of 5000. At 100 the
// body must be a playlist. A playlist is accepted only past 50 characters, so 51 passes and 50
// does not. A body whose EXTINF line has no address after it, or that has no EXTINF line, is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, M3u8ParserCheckTest,
    ::testing::Values(
        CheckCase{"Length100PlaylistBody", playlistOfLength(100), std::nullopt, 200, true},
        CheckCase{"Length100NotAPlaylist", std::string(100, 'x'), std::nullopt, 200, false},
        CheckCase{"Length101AtTheHeaders", std::string(101, 'x'), std::nullopt, 200, true},
        CheckCase{"Length5000Status404", std::string(5000, 'x'), std::nullopt, 404, true},
        CheckCase{"Body50PlaylistRefused", playlistOfLength(50), std::nullopt, 200, false},
        CheckCase{"Body51Playlist", playlistOfLength(51), std::nullopt, 200, true},
        CheckCase{"Body51NoAddressLine", std::string(40, '#') + "\n#EXTINF:10,\n\n", std::nullopt, 200, false},
        CheckCase{"Body100NoExtinf", std::string(99, 'y') + "\n", std::nullopt, 200, false}),
    [](const ::testing::TestParamInfo<CheckCase>& param) { return std::string(param.param.name); });

// A chunked reply has no length, so only its first kMaxCheckedBytes are searched. Padding of
// kMaxCheckedBytes minus twice the head puts the whole head inside that limit, while padding of
// kMaxCheckedBytes starts it past the limit. The 200 KiB tail keeps both bodies longer than the
// limit.
TEST_F(M3u8ParserTest, ABodyWithoutLengthIsCheckedOnItsFirstMegabyteOnly) {
  struct Case {
    size_t padding;
    bool accepted;
  };
  for (const auto& check : {Case{M3u8Parser::kMaxCheckedBytes - 2 * kPlaylistHead.size(), true},
                            Case{M3u8Parser::kMaxCheckedBytes, false}}) {
    SCOPED_TRACE(check.padding);
    BackendServer::Reply reply;
    reply.body = std::string(check.padding, 'x') + "\n" + kPlaylistHead + std::string(200 * 1024, 'y');
    reply.chunked = true;
    sandbox_.server().setReply("/live.m3u8", reply);
    // Cleared each round, since the recorder lives across both cases.
    recorder_->ends.clear();

    sniffFindingAt(0, candidate("/live.m3u8"));
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(recorder_->ends.size(), check.accepted ? 1u : 0u);
  }
}

// Four candidates fail the check: a reply cut before any byte, a blob address, an address without
// a scheme and one with spaces. Each ends the sniff at once and leaves no timer to poll.
TEST_F(M3u8ParserTest, AFailedCheckEndsAtOnceWithoutFurtherPolling) {
  for (const std::string& address : {candidate("/missing-reply-cut"), std::string("blob:http://127.0.0.1/1"),
                                     std::string("no scheme"), std::string("http://127.0.0.1:9/ a b")}) {
    SCOPED_TRACE(address);
    BackendServer::Reply cut;
    cut.body = std::string(20, 'x');
    // Drops the connection before sending any of the 20 declared bytes.
    cut.dropAfterBytes = 0;
    cut.contentLength = 20;
    sandbox_.server().setReply("/missing-reply-cut", cut);
    recorder_->ends.clear();

    sniffFindingAt(0, address);
    ASSERT_TRUE(waitForReply());
    ASSERT_EQ(recorder_->ends.size(), 1u);
    EXPECT_EQ(recorder_->ends[0], "fetch error!");
    EXPECT_FALSE(parser_->fetchTimer());
  }
}

// A check whose reply is held never completes, and it ends the sniff at exactly kCheckSeconds with
// "fetch error!". No view and no pending work remain, and the defaults hold no user agent from the
// site.
TEST_F(M3u8ParserTest, ACheckLeftUnansweredFailsAtItsDeadlineAndTakesTheSitesAgentAlong) {
  HeldReply trickle;
  BackendServer::Reply reply;
  reply.body = playlistOfLength(120);
  trickle.serve(sandbox_.server(), "/trickle.m3u8", reply);
  parser_->setSpecialUA("SiteAgent/1.0");
  sniffFindingAt(0, candidate("/trickle.m3u8"));
  ASSERT_FALSE(parser_->fetchTimer()) << "the check is out";

  // Half a second before the deadline nothing has ended yet.
  sandbox_.time().loop().advance(M3u8Parser::kCheckSeconds - 0.5);
  EXPECT_TRUE(recorder_->ends.empty());
  sandbox_.time().loop().advance(0.5);
  ASSERT_EQ(recorder_->ends.size(), 1u);
  EXPECT_EQ(recorder_->ends[0], "fetch error!");
  EXPECT_FALSE(parser_->webview());
  EXPECT_EQ(sandbox_.time().loop().pendingCount(), 0u);
  EXPECT_FALSE(NSUserDefaults::standardUserDefaults()->stringForKey(UIWebView::kUserAgentKey));
}

// The seconds spent on a refused check count toward the sniff's time, so it still ends
// kSniffSeconds after the start.
TEST_F(M3u8ParserTest, TheSniffEndsOnTimeHoweverLongItsChecksTake) {
  // A check that takes nine seconds before its candidate is refused, as a slow endless stream's does.
  HeldReply slow;
  BackendServer::Reply reply;
  reply.body = "#EXTM3U\n";
  slow.serve(sandbox_.server(), "/slow.m3u8", reply);
  sniffFindingAt(0, candidate("/slow.m3u8"));
  sandbox_.time().loop().advance(M3u8Parser::kCheckSeconds - 1);
  slow.release();
  ASSERT_TRUE(waitForReply());
  ASSERT_TRUE(recorder_->ends.empty()) << "refused: polling goes on";

  // One tick until the answer, plus the check's kCheckSeconds − 1 held seconds.
  const double elapsed = 1 + M3u8Parser::kCheckSeconds - 1;
  // Half a second before kSniffSeconds nothing has ended; the last half second ends it.
  sandbox_.time().loop().advance(M3u8Parser::kSniffSeconds - elapsed - 0.5);
  EXPECT_TRUE(recorder_->ends.empty());
  sandbox_.time().loop().advance(0.5);
  ASSERT_EQ(recorder_->ends.size(), 1u);
  EXPECT_EQ(recorder_->ends[0], "fetch error!");
  EXPECT_EQ(sandbox_.time().loop().pendingCount(), 0u);
}

// A 4096-byte candidate is accepted on the length in its headers. The sniff must end once, and no
// body callback may add a second end.
TEST_F(M3u8ParserTest, AnEndInTheHeadersCallbackLeavesNoBodyCallback) {
  serve("/big.mp4", std::string(4096, 'x'));
  int ends = 0;
  recorder_->onEnd = [&](M3u8Parser&) { ++ends; };

  sniffFindingAt(0, candidate("/big.mp4"));
  ASSERT_TRUE(waitForReply());
  // Whatever the request still had on its way must not reach the sniffer.
  RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(200));
  sandbox_.time().loop().runUntilIdle();

  EXPECT_EQ(ends, 1);
  EXPECT_EQ(recorder_->ends, (std::vector<std::optional<std::string>>{std::nullopt}));
}

// The site's agent reaches the page load and is removed from the user-agent default on stop. A
// later site without one loads with no agent.
TEST_F(M3u8ParserTest, APerSiteUserAgentReachesThePageAndIsGoneForTheNextSiteWithoutOne) {
  auto defaults = NSUserDefaults::standardUserDefaults();
  parser_->setSpecialUA("SiteAgent/1.0");
  parser_->startParse();
  EXPECT_EQ(page().loads()[0].userAgent, "SiteAgent/1.0");

  parser_->stopParse();
  EXPECT_FALSE(defaults->stringForKey(UIWebView::kUserAgentKey));

  parser_->setSpecialUA(std::nullopt);
  parser_->startParse();
  EXPECT_EQ(page().loads()[0].userAgent, std::nullopt);
}

// Stopping a sniff that never started calls no delegate method, makes no page and leaves the app's
// registered agent in place.
TEST_F(M3u8ParserTest, StopOnAnIdleSnifferCallsNothingAndLeavesTheAppsAgent) {
  auto defaults = NSUserDefaults::standardUserDefaults();
  defaults->registerDefaults(Value{{UIWebView::kUserAgentKey, "AppAgent"}});

  parser_->stopParse();

  EXPECT_EQ(recorder_->starts, 0);
  EXPECT_TRUE(recorder_->ends.empty());
  EXPECT_TRUE(engine_->pages().empty());
  EXPECT_EQ(defaults->stringForKey(UIWebView::kUserAgentKey), "AppAgent");
}

// An empty list allows everything. Otherwise a frame navigation is refused when any entry occurs
// anywhere in its address.
TEST_F(M3u8ParserTest, TheBlackListRefusesByAnyEntryAsASubstring) {
  struct Case {
    std::vector<std::string> list;
    std::string url;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {{}, "http://ads.example/x", true},
      {{"ads.example", "/track?"}, "http://ads.example/x", false},
      {{"ads.example", "/track?"}, "http://site.example/track?id=1", false},
      {{"ads.example", "/track?"}, "http://site.example/video", true},
  };
  for (const auto& check : cases) {
    SCOPED_TRACE(check.url);
    context_->switches.app_black_list = check.list;
    parser_->startParse();
    // navigate returns whether the page lets the frame load.
    EXPECT_EQ(page().navigate(check.url, FakeWebPage::Kind::Frame), check.allowed);
  }
}

// A new start clears the earlier result, so the failed second sniff ends with no address.
TEST_F(M3u8ParserTest, AFailedSniffAfterAGoodOneGivesNoAddress) {
  serve("/good.m3u8", playlistOfLength(120));
  sniffFindingAt(2, candidate("/good.m3u8"));
  ASSERT_TRUE(waitForReply());
  ASSERT_EQ(parser_->resultUrl(), candidate("/good.m3u8"));

  parser_->startParse();
  EXPECT_FALSE(parser_->resultUrl());
  tick(32);
  ASSERT_EQ(recorder_->ends.size(), 2u);
  EXPECT_EQ(recorder_->ends[1], "fetch error!");
  EXPECT_EQ(recorder_->results[1], std::nullopt);
}

// With loadHtml the page is fetched with the web-fetch agent, and its text is loaded into the view
// at about:blank rather than at its own address.
TEST_F(M3u8ParserTest, LoadHtmlFetchesThePageAndLoadsItsTextWithoutABaseAddress) {
  const std::string html = "<video src='a.m3u8'></video>";
  serve("/page.html", html);
  parser_->setPageUrl(candidate("/page.html"));
  parser_->setLoadHtml(true);
  parser_->startParse();
  ASSERT_TRUE(waitForReply());

  ASSERT_EQ(page().loads().size(), 1u);
  EXPECT_EQ(page().loads()[0].kind, FakeWebPage::Kind::Html);
  EXPECT_EQ(page().loads()[0].url, "about:blank");
  EXPECT_EQ(page().loads()[0].html, html);
  const auto request = sandbox_.server().requestsFor("/page.html").at(0);
  EXPECT_EQ(request.header("user-agent"), Communication::kWebFetchUserAgent);
}

// An EXTINF line needs text after its colon, and the next line must be a non-empty address. A bare
// EXTINF line does not count, a line starting with a carriage return is not an address, and an
// address on the EXTINF line itself is not one.
TEST_F(M3u8ParserTest, ValidateM3u8FileFindsAnExtinfLineThenAnAddressLine) {
  EXPECT_TRUE(M3u8Parser::validateM3u8File("#EXTINF:10,\nseg.ts"));
  EXPECT_TRUE(M3u8Parser::validateM3u8File("#EXTINF:\n#EXTINF:5,\na"));
  EXPECT_FALSE(M3u8Parser::validateM3u8File("#EXTINF:\nseg.ts"));
  EXPECT_FALSE(M3u8Parser::validateM3u8File("#EXTINF:10,\n\rseg.ts"));
  EXPECT_FALSE(M3u8Parser::validateM3u8File("#EXTINF:10,\n"));
  EXPECT_FALSE(M3u8Parser::validateM3u8File("#EXTINF:10,seg.ts"));
}

}  // namespace

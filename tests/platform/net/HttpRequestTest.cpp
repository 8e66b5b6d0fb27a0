/*
 * Exercises HttpRequest, its form and file-download modes, against a local fake server, pumping
 * the main run loop to collect callbacks. Outcome counts the four kinds of report a request gives.
 * The fixture resets the clock, the main loop and the default user agent around each test so that
 * no state carries over. The tests cover delivery on the loop rather than inline, redirects,
 * cancelling at several points, idle and total time limits, the in-memory body cap and charset
 * decoding. They also check downloads that move into place only when complete and resume from a
 * partial temporary file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "platform/dispatch/RunLoop.h"
#include "platform/net/HttpFormRequest.h"
#include "platform/net/HttpRequest.h"
#include "support/FakeHttpServer.h"
#include "support/FileText.h"
#include "support/HangGuard.h"
#include "support/RefusingPort.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

// Bodies of many megabytes cross a sanitizer's instrumented copies on both ends; on a starved
// machine the server may send nothing for longer than the usual silence limit, which these tests
// do not look at.
constexpr double kSilenceAllowedWhileStarved = 120;

// The term i*131 alone repeats every 256 bytes; adding i/251 changes the pattern every 251 bytes,
// so a piece copied to a wrong offset differs from the expected bytes. For example, byte 2 is 262
// & 0xFF = 6.
std::string bytesOf(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
  return bytes;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  // The stream is written in binary so the bytes land unchanged, and it is a temporary that closes
  // at the end of the statement, so the file is complete before the next line runs.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Counts what a request reported.
struct Outcome {
  int finished = 0;
  int failed = 0;
  int headers = 0;
  int64_t bytes = 0;

  // It sets all four handlers, so a test that installs its own handler afterwards replaces the
  // counting one and must do the counting itself.
  void watch(HttpRequest& request) {
    request.setFinishedHandler([this](HttpRequest&) { ++finished; });
    request.setFailedHandler([this](HttpRequest&) { ++failed; });
    request.setResponseHeadersHandler([this](HttpRequest&, const Value&) { ++headers; });
    request.setBytesReceivedHandler([this](HttpRequest&, int64_t chunk) { bytes += chunk; });
  }
  // True once either the finished or the failed callback has run, which is what the waits below
  // poll for.
  bool ended() const { return finished + failed > 0; }
};

class HttpRequestTest : public ::testing::Test {
 protected:
  // The empty default user agent keeps a value set by one test from reaching the next.
  void SetUp() override {
    Clock::setCurrent(nullptr);
    RunLoop::main().reset();
    HttpRequest::setDefaultUserAgentString("");
  }
  void TearDown() override { RunLoop::main().reset(); }

  // Pumps the main loop until the request has reported its end (bounded).
  bool waitForEnd(const Outcome& outcome) {
    // Returns false if the request has not ended within kHangGuard, which the callers turn into an
    // assertion.
    return RunLoop::main().runUntil([&] { return outcome.ended(); }, kHangGuard);
  }

  std::shared_ptr<HttpRequest> startGet(const std::string& url, Outcome& outcome) {
    auto request = HttpRequest::requestWithURL(url);
    outcome.watch(*request);
    request->startAsynchronous();
    return request;
  }

  FakeHttpServer server;
  TempHome home;
};

TEST_F(HttpRequestTest, GetDeliversStatusHeadersAndBodyOnTheMainLoop) {
  FakeHttpServer::Reply reply;
  reply.status = 404;
  reply.body = "not here";
  reply.headers = {{"content-type", "text/plain; charset=utf-8"}, {"X-Extra", "1"}};
  server.setReply("/page", reply);

  Outcome outcome;
  // The query string is part of the address yet still reaches the "/page" reply.
  auto request = startGet(server.url("/page?a=1"), outcome);
  EXPECT_EQ(outcome.finished, 0) << "callbacks never run inline";
  ASSERT_TRUE(waitForEnd(outcome));

  EXPECT_EQ(outcome.finished, 1);
  EXPECT_EQ(outcome.failed, 0) << "an HTTP error status is still a finished request";
  EXPECT_EQ(outcome.headers, 1);
  EXPECT_EQ(request->responseStatusCode(), 404);
  EXPECT_EQ(request->responseString(), "not here");
  EXPECT_EQ(request->responseHeaders().value("Content-Type", ""), "text/plain; charset=utf-8");
  EXPECT_EQ(request->responseHeaders().value("X-Extra", ""), "1");
  // Header lookup ignores case: "x-EXTRA" finds "X-Extra".
  EXPECT_EQ(request->responseHeader("x-EXTRA").value_or(""), "1");
  EXPECT_FALSE(request->responseHeader("X-Missing"));
  // Eight is the length of "not here"; the byte callback's chunks add up to the body size.
  EXPECT_EQ(outcome.bytes, 8);
}

TEST_F(HttpRequestTest, SendsNoAcceptEncodingAndTheDefaultUserAgentUnlessTheRequestHasOne) {
  server.setText("/ua", "ok");
  HttpRequest::setDefaultUserAgentString("DefaultAgent/1.0");

  Outcome plain, own;
  auto first = startGet(server.url("/ua"), plain);
  auto second = HttpRequest::requestWithURL(server.url("/ua"));
  second->addRequestHeader("User-Agent", "OwnAgent/2.0");
  own.watch(*second);
  second->startAsynchronous();
  // Both requests run at once, so the server may see them in either order; the agents are
  // therefore compared as a set.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return plain.ended() && own.ended(); }, kHangGuard));

  const auto requests = server.requestsFor("/ua");
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& request : requests) EXPECT_FALSE(request.header("Accept-Encoding")) << "no compressed replies";
  std::set<std::string> agents{requests[0].header("User-Agent").value_or(""), requests[1].header("User-Agent").value_or("")};
  EXPECT_EQ(agents, (std::set<std::string>{"DefaultAgent/1.0", "OwnAgent/2.0"}));
}

TEST_F(HttpRequestTest, FormPostSendsFieldsInOrderAndStaysAPostOn301And302) {
  server.setText("/target", "done");
  for (const int status : {301, 302, 303}) {
    const std::string from = "/moved" + std::to_string(status);
    FakeHttpServer::Reply redirect;
    redirect.status = status;
    redirect.headers = {{"Location", "/target"}};
    server.setReply(from, redirect);

    auto request = HttpFormRequest::requestWithURL(server.url(from));
    request->addPostValue("app", "org.videoapp.player");
    // The value holds a space, an ampersand and an equals sign, which must be encoded so that the
    // server decodes the same three fields back.
    request->addPostValue("q", "a b&c=d");
    request->addPostValue("first", "1");
    Outcome outcome;
    outcome.watch(*request);
    request->startAsynchronous();
    ASSERT_TRUE(waitForEnd(outcome));
    EXPECT_EQ(request->responseString(), "done");

    const auto arrived = server.requestsFor("/target").back();
    // After a 303 the form is not resent, so only the method is checked.
    if (status == 303) {
      EXPECT_EQ(arrived.method, "GET") << "303 asks for a GET";
      continue;
    }
    EXPECT_EQ(arrived.method, "POST") << status;
    const FakeHttpServer::Fields expected{{"app", "org.videoapp.player"}, {"q", "a b&c=d"}, {"first", "1"}};
    EXPECT_EQ(arrived.form, expected) << status;
  }
}

TEST_F(HttpRequestTest, FinalUrlIsWhereTheRedirectsEnded) {
  server.setText("/a/target", "done");
  FakeHttpServer::Reply redirect;
  redirect.status = 302;
  redirect.headers = {{"Location", "/a/target"}};
  server.setReply("/moved", redirect);
  // The query carries empty values; url() keeps the address exactly as given, while finalURL() is
  // the redirect target without it.
  const std::string moved = server.url("/moved") + "?o=1&sid=&v=";

  Outcome outcome;
  auto async = startGet(moved, outcome);
  ASSERT_TRUE(waitForEnd(outcome));
  EXPECT_EQ(async->finalURL(), server.url("/a/target"));
  EXPECT_EQ(async->url(), moved);

  // The synchronous path must follow the redirect and record the final address too.
  auto sync = HttpRequest::requestWithURL(moved);
  sync->startSynchronous();
  EXPECT_EQ(sync->finalURL(), server.url("/a/target"));

  auto direct = HttpRequest::requestWithURL(server.url("/a/target"));
  direct->startSynchronous();
  // With no redirect, the final address is the one requested.
  EXPECT_EQ(direct->finalURL(), server.url("/a/target"));
}

TEST_F(HttpRequestTest, AnAddressThatDoesNotParseEndsInTheFailureCallback) {
  // The addresses have a space in the host, no scheme, a blob scheme, nothing at all, and an ftp
  // scheme; each must fail as BadAddress.
  for (const std::string address : {"http://exa mple.com/x", "example.com/x", "blob:https://example.com/1", "", "ftp://host/x"}) {
    Outcome async;
    auto request = startGet(address, async);
    EXPECT_EQ(async.failed, 0) << "reported on the main loop, not inline";
    ASSERT_TRUE(waitForEnd(async)) << address;
    EXPECT_EQ(async.failed, 1) << address;
    ASSERT_TRUE(request->error());
    EXPECT_EQ(request->error()->code(), HttpRequest::BadAddress);

    Outcome sync;
    auto syncRequest = HttpRequest::requestWithURL(address);
    sync.watch(*syncRequest);
    syncRequest->startSynchronous();
    // The synchronous start reports the failure before it returns, so no loop pumping is needed.
    EXPECT_EQ(sync.failed, 1) << address;
  }
}

TEST_F(HttpRequestTest, AConnectionRefusedIsAFailure) {
  const RefusingPort closed;
  Outcome outcome;
  // Nothing accepts on the RefusingPort, so the connection is refused and the failure code is
  // ConnectionFailure rather than BadAddress.
  auto request = startGet("http://127.0.0.1:" + std::to_string(closed.port()) + "/x", outcome);
  ASSERT_TRUE(waitForEnd(outcome));
  EXPECT_EQ(outcome.failed, 1);
  ASSERT_TRUE(request->error());
  EXPECT_EQ(request->error()->code(), HttpRequest::ConnectionFailure);
}

// A screen that hears of its requests through members of every shape, counting what it heard in an
// outcome that outlives it.
struct Screen {
  // The handlers take different parameter lists: the request, nothing, the headers only, and the
  // request with a byte count.
  explicit Screen(Outcome& heard) : outcome(heard) {}
  void finished(HttpRequest&) { ++outcome.finished; }
  void failed() { ++outcome.failed; }
  void headers(const Value&) { ++outcome.headers; }
  void received(HttpRequest&, int64_t bytes) { outcome.bytes += bytes; }

  Outcome& outcome;
};

// Each handler is bound to a member function on a shared receiver rather than to a lambda.
std::shared_ptr<HttpRequest> startGetFor(const std::shared_ptr<Screen>& screen, const std::string& url) {
  auto request = HttpRequest::requestWithURL(url);
  request->setFinishedHandler(screen, &Screen::finished);
  request->setFailedHandler(screen, &Screen::failed);
  request->setResponseHeadersHandler(screen, &Screen::headers);
  request->setBytesReceivedHandler(screen, &Screen::received);
  request->startAsynchronous();
  return request;
}

TEST_F(HttpRequestTest, HandlersWithAReceiverReachItWhileItLivesAndNothingOnceItIsGone) {
  server.setText("/page", "body");
  Outcome heard, unheard;
  auto screen = std::make_shared<Screen>(heard);
  auto closed = std::make_shared<Screen>(unheard);
  // The second request has no scheme, so the living screen hears one failure alongside one
  // success.
  const std::vector<std::shared_ptr<HttpRequest>> requests{startGetFor(screen, server.url("/page")),
                                                           startGetFor(screen, "example.com/x"),
                                                           startGetFor(closed, server.url("/page"))};
  // The weak pointer shows whether any request still holds the receiver after its last owner lets
  // go.
  std::weak_ptr<Screen> weak = closed;
  closed.reset();
  EXPECT_TRUE(weak.expired()) << "a request in flight does not keep its receiver";

  ASSERT_TRUE(RunLoop::main().runUntil(
      [&] { return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r->isFinished(); }); },
      kHangGuard));

  EXPECT_EQ(heard.finished, 1);
  EXPECT_EQ(heard.failed, 1);
  EXPECT_EQ(heard.headers, 1);
  EXPECT_EQ(heard.bytes, 4);
  // The released screen's requests still ran to the end, yet none of their reports reached it.
  EXPECT_EQ(unheard.finished + unheard.failed + unheard.headers + unheard.bytes, 0);
}

TEST_F(HttpRequestTest, SynchronousGetReportsBeforeReturningWithoutRunningOtherMainLoopWork) {
  server.setText("/sync", "body");
  bool otherWorkRan = false;
  // Posted before the synchronous call, so it would run if that call pumped the main loop.
  RunLoop::main().post([&] { otherWorkRan = true; });

  Outcome outcome;
  auto request = HttpRequest::requestWithURL(server.url("/sync"));
  outcome.watch(*request);
  request->startSynchronous();

  EXPECT_EQ(outcome.finished, 1);
  EXPECT_EQ(outcome.headers, 1);
  EXPECT_EQ(request->responseString(), "body");
  // The callbacks ran directly inside startSynchronous, not through the loop.
  EXPECT_FALSE(otherWorkRan);
}

TEST_F(HttpRequestTest, CancelGivesNoCallbacksAtAll) {
  FakeHttpServer::Reply slow;
  slow.body = bytesOf(64 * 1024);
  // The 0.3 s delay makes sure the cancel comes before any reply data.
  slow.delaySeconds = 0.3;
  server.setReply("/slow", slow);
  server.setText("/marker", "m");

  Outcome cancelled, marker;
  auto request = startGet(server.url("/slow"), cancelled);
  request->cancel();
  // A later request to the same server shows the loop had time to deliver anything pending.
  auto after = startGet(server.url("/marker"), marker);
  ASSERT_TRUE(waitForEnd(marker));
  // Waits past the slow reply's delay, so a callback that leaked through the cancel would have
  // been counted.
  RunLoop::main().runUntil([] { return false; }, 500ms);
  EXPECT_EQ(cancelled.finished + cancelled.failed + cancelled.headers, 0);
  EXPECT_EQ(cancelled.bytes, 0);
  EXPECT_TRUE(request->isCancelled());
}

TEST_F(HttpRequestTest, CancelInsideTheHeadersCallbackStopsTheBody) {
  FakeHttpServer::Reply large;
  large.body = bytesOf(4 * 1024 * 1024);
  // Small chunks with pauses spread the 4 MiB body out in time, so a cancel made in the headers
  // callback lands long before the last byte.
  large.chunkBytes = 16 * 1024;
  large.pauseSeconds = 0.01;
  server.setReply("/large", large);

  for (const bool synchronous : {false, true}) {
    auto request = HttpRequest::requestWithURL(server.url("/large"));
    Outcome outcome;
    outcome.watch(*request);
    // This replaces the counting headers handler set by watch, so it counts the call itself before
    // cancelling.
    request->setResponseHeadersHandler([&](HttpRequest& self, const Value& headers) {
      ++outcome.headers;
      EXPECT_EQ(headers.value("Content-Length", ""), std::to_string(large.body.size()));
      self.cancel();
    });
    if (synchronous) {
      request->startSynchronous();
    } else {
      request->startAsynchronous();
      RunLoop::main().runUntil([&] { return outcome.headers > 0; }, kHangGuard);
      // Pumps on after the cancel so that any finished or failed report still pending would
      // arrive.
      RunLoop::main().runUntil([] { return false; }, 300ms);
    }
    EXPECT_EQ(outcome.headers, 1);
    EXPECT_EQ(outcome.finished + outcome.failed, 0) << "synchronous: " << synchronous;
    // Fewer bytes than the full body shows that the transfer stopped rather than only going quiet.
    EXPECT_LT(request->totalBytesRead(), static_cast<int64_t>(large.body.size()));
  }
}

TEST_F(HttpRequestTest, ACancelInsideTheHeadersCallbackSilencesTheRestOfAReplyThatArrivedWhole) {
  // A small reply's headers, bytes and end reach the main loop together; the cancel made while the
  // first of them runs must still hold back the others, and another request's reports still come.
  server.setText("/small", "tiny");
  server.setText("/other", "other");
  auto request = HttpRequest::requestWithURL(server.url("/small"));
  Outcome outcome, other;
  outcome.watch(*request);
  request->setResponseHeadersHandler([&](HttpRequest& self, const Value&) {
    ++outcome.headers;
    self.cancel();
  });
  request->startAsynchronous();
  auto second = startGet(server.url("/other"), other);
  ASSERT_TRUE(waitForEnd(other));
  RunLoop::main().runUntil([&] { return outcome.headers > 0; }, kHangGuard);
  RunLoop::main().runUntil([] { return false; }, 300ms);
  EXPECT_EQ(outcome.headers, 1);
  EXPECT_EQ(outcome.finished + outcome.failed, 0);
  EXPECT_EQ(outcome.bytes, 0);
  EXPECT_EQ(other.finished, 1);
  // Five is the length of "other"; the second request's reports were not held back by the first
  // one's cancel.
  EXPECT_EQ(other.bytes, 5);
}

TEST_F(HttpRequestTest, ACancelledProbeNeverStopsALaterRequest) {
  // A size probe cancelled in its headers callback, then the download it prepares: the download
  // may well get the probe's memory (not under AddressSanitizer, which holds freed memory back),
  // and must still run to its end.
  server.setText("/file", std::string(64 * 1024, 'x'));
  for (int round = 0; round < 20; ++round) {
    {
      auto probe = HttpRequest::requestWithURL(server.url("/file"));
      probe->setResponseHeadersHandler([](HttpRequest& self, const Value&) { self.cancel(); });
      probe->startSynchronous();
    }
    Outcome outcome;
    auto download = startGet(server.url("/file"), outcome);
    ASSERT_TRUE(waitForEnd(outcome)) << "round " << round;
    EXPECT_EQ(outcome.finished, 1);
  }
}

TEST_F(HttpRequestTest, ProgressAndBandwidthMoveWithTheBody) {
  FakeHttpServer::Reply reply;
  reply.body = bytesOf(512 * 1024);
  reply.chunkBytes = 32 * 1024;
  server.setReply("/file", reply);

  Outcome outcome;
  auto request = startGet(server.url("/file"), outcome);
  ASSERT_TRUE(waitForEnd(outcome));
  EXPECT_EQ(outcome.bytes, static_cast<int64_t>(reply.body.size()));
  EXPECT_TRUE(request->responseData() == reply.body);
  // The body's bytes feed the shared bandwidth meter, so its average is above zero after the
  // transfer.
  EXPECT_GT(HttpRequest::averageBandwidthUsedPerSecond(), 0.0);
}

TEST_F(HttpRequestTest, TheTimeOutCountsTimeWithoutDataNotTheWholeTransfer) {
  FakeHttpServer::Reply steady;
  steady.body = bytesOf(16 * 1024);
  steady.chunkBytes = 1024;
  // 3.2 s in all, longer than the time-out, yet never without data for more than a tenth of it,
  // which leaves room for a busy machine; the stalled one waits more than twice the time-out.
  steady.pauseSeconds = 0.2;
  server.setReply("/steady", steady);
  FakeHttpServer::Reply stalled = steady;
  stalled.pauseSeconds = 5;
  server.setReply("/stalled", stalled);

  Outcome steadyOutcome, stalledOutcome;
  auto steadyRequest = HttpRequest::requestWithURL(server.url("/steady"));
  auto stalledRequest = HttpRequest::requestWithURL(server.url("/stalled"));
  // Both requests get the same 2 s time-out and are started together.
  for (const auto& [request, outcome] : {std::pair{steadyRequest, &steadyOutcome}, std::pair{stalledRequest, &stalledOutcome}}) {
    request->setTimeOutSeconds(2);
    outcome->watch(*request);
    request->startAsynchronous();
  }
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return steadyOutcome.ended() && stalledOutcome.ended(); }, kHangGuard));
  EXPECT_EQ(steadyOutcome.finished, 1);
  EXPECT_TRUE(steadyRequest->responseData() == steady.body);
  // Names the error when the steady transfer failed, so the time-out it hit shows in the test
  // output.
  if (steadyRequest->error()) ADD_FAILURE() << steadyRequest->error()->localizedDescription();
  EXPECT_EQ(stalledOutcome.failed, 1);
  ASSERT_TRUE(stalledRequest->error());
  EXPECT_EQ(stalledRequest->error()->code(), HttpRequest::TimedOut);
}

TEST_F(HttpRequestTest, ABodyInMemoryEndsAtTheCallersLimitOrFailsPastTheCapAsABrokenConnectionDoes) {
  // The cap is enforced even with no caller limit and even when the caller's limit is higher.
  constexpr size_t kCap = HttpRequest::kMaxBodyBytes;
  struct Case {
    const char* name;
    size_t bodySize;
    bool chunked;
    std::optional<size_t> callerLimit;
    // The first four cases cut the body at the caller's limit and finish. Bodies past the cap fail
    // as a broken connection does, and a body of exactly the cap finishes whole.
    std::optional<size_t> kept;  // none: the request fails
  };
  for (const Case& check : {Case{"longer than the limit, with length", 300000, false, 100000, 100000},
                            Case{"longer than the limit, chunked", 300000, true, 100000, 100000},
                            Case{"shorter than the limit", 5000, true, 100000, 5000},
                            Case{"exactly the limit", 100000, false, 100000, 100000},
                            Case{"one byte past the cap, with length", kCap + 1, false, std::nullopt, std::nullopt},
                            Case{"past the cap, chunked", kCap + 300000, true, std::nullopt, std::nullopt},
                            Case{"past the cap, the caller's limit above it", kCap + 300000, true, kCap * 2, std::nullopt},
                            Case{"exactly the cap", kCap, false, std::nullopt, kCap}}) {
    SCOPED_TRACE(check.name);
    FakeHttpServer::Reply reply;
    reply.body = bytesOf(check.bodySize);
    reply.chunked = check.chunked;
    // Large bodies go in 1 MiB chunks so the transfer does not take thousands of writes; smaller
    // ones use 16 KiB.
    reply.chunkBytes = check.bodySize > kCap / 2 ? 1024 * 1024 : 16 * 1024;
    server.setReply("/long", reply);

    Outcome outcome;
    auto request = HttpRequest::requestWithURL(server.url("/long"));
    request->setMaxBodyBytes(check.callerLimit);
    // A long idle limit keeps a slow machine from turning these cases into time-outs, which they
    // do not test.
    request->setTimeOutSeconds(kSilenceAllowedWhileStarved);
    outcome.watch(*request);
    request->startAsynchronous();
    ASSERT_TRUE(waitForEnd(outcome));

    // This holds in every case: even a failed request never keeps more than the cap in memory.
    EXPECT_LE(request->responseData().size(), kCap);
    if (check.kept) {
      EXPECT_EQ(outcome.finished, 1);
      EXPECT_TRUE(request->responseData() == reply.body.substr(0, *check.kept));
      continue;
    }
    EXPECT_EQ(outcome.failed, 1);
    ASSERT_TRUE(request->error());
    EXPECT_EQ(request->error()->code(), HttpRequest::ConnectionFailure);
  }
}

TEST_F(HttpRequestTest, ATotalTimeLimitEndsAReplyThatTricklesInEitherMode) {
  FakeHttpServer::Reply trickle;
  trickle.body = bytesOf(60);
  trickle.chunkBytes = 1;
  // One byte every 0.1 s never goes quiet for the 2 s idle limit, but 60 bytes take about 6 s, so
  // the 3 s total limit ends it.
  trickle.pauseSeconds = 0.1;  // 6 s in all, never silent for long: twice the total limit
  server.setReply("/trickle", trickle);
  server.setText("/quick", "done");

  for (const bool synchronous : {false, true}) {
    SCOPED_TRACE(synchronous ? "synchronous" : "asynchronous");
    for (const auto& [path, fails] : {std::pair{"/trickle", true}, std::pair{"/quick", false}}) {
      Outcome outcome;
      auto request = HttpRequest::requestWithURL(server.url(path));
      // Limits a quick reply keeps well inside even on a busy machine.
      request->setTimeOutSeconds(2);
      request->setTotalTimeLimitSeconds(3);
      outcome.watch(*request);
      if (synchronous) {
        request->startSynchronous();
      } else {
        request->startAsynchronous();
      }
      ASSERT_TRUE(waitForEnd(outcome)) << path;
      EXPECT_EQ(outcome.failed, fails ? 1 : 0) << path;
      // A request without an error is given code 0, so the quick reply must finish with no error
      // in either mode.
      EXPECT_EQ(request->error() ? request->error()->code() : 0, fails ? HttpRequest::TimedOut : 0) << path;
    }
  }
}

TEST_F(HttpRequestTest, ResponseTextFollowsTheCharsetThenUtf8ThenLatin1) {
  const std::string gbk = "\xC4\xE3\xBA\xC3";  // 你好 in GBK
  FakeHttpServer::Reply named;
  named.body = gbk;
  // A charset named in Content-Type decides the decoding.
  named.headers = {{"Content-Type", "text/html; charset=GBK"}};
  server.setReply("/gbk", named);
  // With no charset the body is read as UTF-8, and bytes that are not valid UTF-8 are read as
  // Latin-1.
  server.setText("/utf8", "你好");
  server.setText("/latin1", "caf\xE9");

  const std::vector<std::pair<std::string, std::string>> cases{{"/gbk", "你好"}, {"/utf8", "你好"}, {"/latin1", "café"}};
  for (const auto& [path, text] : cases) {
    auto request = HttpRequest::requestWithURL(server.url(path));
    request->startSynchronous();
    EXPECT_EQ(request->responseString(), text) << path;
  }
}

TEST_F(HttpRequestTest, PlainFetchGivesUtf8TextOrNothing) {
  // The 404 status does not stop the text from being returned; only the bytes matter.
  server.setText("/variant.m3u8", "#EXTM3U\n", 404);
  server.setText("/binary", "caf\xE9");
  EXPECT_EQ(HttpRequest::stringWithContentsOfURL(server.url("/variant.m3u8")).value_or(""), "#EXTM3U\n");
  // This plain fetch does not fall back to Latin-1: a body that is not valid UTF-8 gives no value.
  EXPECT_FALSE(HttpRequest::stringWithContentsOfURL(server.url("/binary")));
  // An address that does not parse also gives no value, with no callback to handle.
  EXPECT_FALSE(HttpRequest::stringWithContentsOfURL("no address"));
}

class HttpDownloadTest : public HttpRequestTest {
 protected:
  std::filesystem::path destination() const { return home.documents() / "episode.mp4"; }
  // The temporary file sits next to the destination and is where bytes land until the download is
  // complete.
  std::filesystem::path temporary() const { return home.documents() / "episode.mp4.download.mp4"; }

  std::shared_ptr<HttpRequest> download(const std::string& path, Outcome& outcome,
                                        HttpRequest::PieceHandler pieces = nullptr) {
    auto request = HttpRequest::requestWithURL(server.url(path));
    request->setDownloadDestinationPath(destination());
    request->setTemporaryFileDownloadPath(temporary());
    // Resume on means an existing temporary file is kept and the rest is asked for with a Range
    // header.
    request->setAllowResumeForFileDownloads(true);
    request->setDownloadPieceHandler(std::move(pieces));
    outcome.watch(*request);
    request->startAsynchronous();
    return request;
  }
};

TEST_F(HttpDownloadTest, ADownloadLandsInTheDestinationOnlyWhenComplete) {
  FakeHttpServer::Reply reply;
  reply.body = bytesOf(300 * 1024);
  server.setReply("/movie.mp4", reply);

  Outcome outcome;
  auto request = download("/movie.mp4", outcome);
  ASSERT_TRUE(waitForEnd(outcome));
  EXPECT_EQ(outcome.finished, 1);
  EXPECT_TRUE(readFile(destination()) == reply.body);
  // Once complete, the temporary file is moved into place, so it no longer exists.
  EXPECT_FALSE(std::filesystem::exists(temporary()));
  EXPECT_TRUE(request->responseData().empty()) << "a file download keeps nothing in memory";
}

TEST_F(HttpDownloadTest, EveryByteReportedIsInTheFileAlreadyAndAFileIsNotHeldToTheMemoryCap) {
  FakeHttpServer::Reply reply;
  // The body exceeds the in-memory cap by more than 1 MiB, so reaching the finished callback shows
  // that the cap does not apply to file downloads.
  reply.body = bytesOf(HttpRequest::kMaxBodyBytes + 1024 * 1024 + 7);
  // Odd pieces with a pause after each: the main loop looks at the file between them.
  reply.chunkBytes = 1024 * 1024 + 3;
  reply.pauseSeconds = 0.02;
  server.setReply("/movie.mp4", reply);

  auto request = HttpRequest::requestWithURL(server.url("/movie.mp4"));
  request->setDownloadDestinationPath(destination());
  request->setTemporaryFileDownloadPath(temporary());
  request->setTimeOutSeconds(kSilenceAllowedWhileStarved);
  Outcome outcome;
  outcome.watch(*request);
  int looks = 0;
  int behind = 0;
  request->setBytesReceivedHandler([&](HttpRequest& running, int64_t chunk) {
    outcome.bytes += chunk;
    // Counted first: what was counted must be in the file by the time it is looked at.
    const int64_t counted = running.totalBytesRead();
    std::error_code gone;
    const auto written = std::filesystem::file_size(temporary(), gone);
    if (gone) return;  // moved into place already
    ++looks;
    // Counts each look that found the file shorter than the bytes already reported.
    if (static_cast<int64_t>(written) < counted) ++behind;
  });
  request->startAsynchronous();
  ASSERT_TRUE(waitForEnd(outcome));

  EXPECT_EQ(outcome.finished, 1);
  EXPECT_GT(looks, 0);
  EXPECT_EQ(behind, 0);
  EXPECT_TRUE(readFile(destination()) == reply.body);
  EXPECT_TRUE(request->responseData().empty());
}

TEST_F(HttpDownloadTest, AResumeAsksForTheRestAndYieldsTheExactBytesWhetherOrNotTheServerHonoursRange) {
  const std::string body = bytesOf(200 * 1024 + 17);
  const size_t partial = 70 * 1024 + 3;
  for (const bool honour : {true, false}) {
    FakeHttpServer::Reply reply;
    reply.body = body;
    reply.honourRange = honour;
    server.setReply("/movie.mp4", reply);
    std::filesystem::remove(destination());
    // The temporary file starts with a partial first 70 KiB + 3 bytes, as an earlier interrupted
    // download would leave it.
    writeFile(temporary(), body.substr(0, partial));

    // The pieces laid at the offsets they were given over what the file held: the file, with its
    // first piece where the reply began writing (after the partial file, or afresh at 0).
    std::string pieces = body.substr(0, partial);
    std::optional<int64_t> firstOffset;
    Outcome outcome;
    auto request = download("/movie.mp4", outcome, [&](HttpRequest&, std::string_view piece, int64_t offset) {
      if (!firstOffset) firstOffset = offset;
      // Cutting to the offset before appending lays each piece where it was reported; a reply that
      // starts again at 0 overwrites the partial prefix.
      pieces.resize(static_cast<size_t>(offset));
      pieces.append(piece);
    });
    ASSERT_TRUE(waitForEnd(outcome));
    EXPECT_EQ(outcome.finished, 1) << "honour: " << honour;
    // The request asks for the bytes from the end of the partial file onwards in both rounds; only
    // the server's answer differs.
    EXPECT_EQ(server.requestsFor("/movie.mp4").back().header("Range").value_or(""), "bytes=" + std::to_string(partial) + "-");
    EXPECT_TRUE(readFile(destination()) == body) << "honour: " << honour;
    EXPECT_EQ(request->totalBytesRead(), static_cast<int64_t>(body.size()));
    // The resume offset is the partial file's size even when the server ignores the range and
    // sends the whole body.
    EXPECT_EQ(request->resumeOffset(), static_cast<int64_t>(partial));
    // A server that honours the range makes the pieces start after the partial data; one that
    // ignores it makes them start again at 0.
    EXPECT_EQ(firstOffset, honour ? static_cast<int64_t>(partial) : 0) << "honour: " << honour;
    EXPECT_TRUE(pieces == body) << "honour: " << honour;
  }
}

TEST_F(HttpDownloadTest, AnErrorStatusFailsAndNeverLandsInEitherFile) {
  FakeHttpServer::Reply missing;
  missing.status = 404;
  missing.body = "<html>not found</html>";
  server.setReply("/movie.mp4", missing);
  // A partial file from before must survive the error reply untouched, so a later resume can still
  // use it.
  writeFile(temporary(), "partial");

  Outcome outcome;
  auto request = download("/movie.mp4", outcome);
  ASSERT_TRUE(waitForEnd(outcome));
  EXPECT_EQ(outcome.failed, 1);
  ASSERT_TRUE(request->error());
  // The 404 fails the download with BadStatus, unlike the plain GET above, where an error status
  // still finishes.
  EXPECT_EQ(request->error()->code(), HttpRequest::BadStatus);
  EXPECT_EQ(readFile(temporary()), "partial");
  EXPECT_FALSE(std::filesystem::exists(destination()));
}

TEST_F(HttpDownloadTest, ATruncatedBodyFailsAndKeepsWhatArrivedForTheNextResume) {
  FakeHttpServer::Reply cut;
  cut.body = bytesOf(100 * 1024);
  // The server drops the connection after 40 KiB, sent in 8 KiB chunks.
  cut.dropAfterBytes = 40 * 1024;
  cut.chunkBytes = 8 * 1024;
  server.setReply("/movie.mp4", cut);

  Outcome outcome;
  download("/movie.mp4", outcome);
  ASSERT_TRUE(waitForEnd(outcome));
  EXPECT_EQ(outcome.failed, 1);
  EXPECT_FALSE(std::filesystem::exists(destination()));
  // Exactly the bytes that arrived are kept in the temporary file, with nothing in the
  // destination.
  EXPECT_TRUE(readFile(temporary()) == cut.body.substr(0, 40 * 1024));

  // The second reply sends the whole body; the download resumes from the kept 40 KiB and completes
  // the destination file.
  cut.dropAfterBytes.reset();
  server.setReply("/movie.mp4", cut);
  Outcome resumed;
  download("/movie.mp4", resumed);
  ASSERT_TRUE(waitForEnd(resumed));
  EXPECT_EQ(resumed.finished, 1);
  EXPECT_TRUE(readFile(destination()) == cut.body);
}

}  // namespace

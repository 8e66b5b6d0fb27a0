/*
 * Drives Communication against a local FakeBackend, with a RecordingDelegate logging each callback
 * in order. Requests report on the main RunLoop: asynchronous tests run the loop until the
 * delegate has seen a given number of endings, while setIsSync(true) makes a GET report before it
 * returns. Replies are enciphered with the backend key and decoded into an ApiResponse envelope.
 * The tests pin down how the address is built, which replies count as success, what apiRes keeps
 * on failure, silence after cancel or destruction, the web fetch mode, and which request the
 * client names during a callback.
 */
#include <gtest/gtest.h>

#include "core/context/AppSettings.h"
#include "core/crypto/NSString_DES.h"
#include "core/net/Communication.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/JsonText.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/VendorIdentifier.h"
#include "platform/net/HttpRequest.h"
#include "support/FakeBackend.h"
#include "support/HangGuard.h"
#include "support/NestedJson.h"
#include "support/OffMainThread.h"
#include "support/RefusingPort.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

// Keeps each callback in arrival order; a headers call carries no response and stores its headers
// separately.
class RecordingDelegate : public RequestDelegate {
 public:
  struct Call {
    std::string kind;
    std::shared_ptr<ApiResponse> response;
  };

  void apiRequestDidSucceed(const std::shared_ptr<ApiResponse>& response, Communication&) override {
    calls.push_back({"succeed", response});
  }
  void apiRequestDidFailed(const std::shared_ptr<ApiResponse>& response, Communication&) override {
    calls.push_back({"failed", response});
  }
  void apiRequestdidReceiveResponseHeaders(Communication&, const Value& headers) override {
    calls.push_back({"headers", nullptr});
    lastHeaders = headers;
  }

  size_t endings() const {
    // Counts success and failure calls only, so a web fetch that also reports headers counts as
    // one ending.
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [](const Call& call) { return call.kind != "headers"; }));
  }

  std::vector<Call> calls;
  Value lastHeaders;
};

class CommunicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The current Clock is cleared and the main loop reset before the delegate and client are
    // made, so nothing queued by an earlier test runs here.
    Clock::setCurrent(nullptr);
    RunLoop::main().reset();
    delegate = std::make_shared<RecordingDelegate>();
    communication = Communication::init(delegate);
  }
  // Resetting again drops callbacks still queued when a test ends.
  void TearDown() override { RunLoop::main().reset(); }

  bool waitForEndings(size_t count) {
    // False means kHangGuard ran out before the count was reached.
    return RunLoop::main().runUntil([&] { return delegate->endings() >= count; }, kHangGuard);
  }
  // Lets anything still in flight arrive, to show that nothing does.
  void settle() {
    // A synchronous request to a marker path goes through the server first; the loop then runs for
    // the full 300 ms, since the predicate never holds, so any late callback would be delivered
    // before the check.
    server.setText("/marker", "m");
    auto probe = HttpRequest::requestWithURL(server.url("/marker"));
    probe->startSynchronous();
    RunLoop::main().runUntil([] { return false; }, 300ms);
  }

  TempHome home;
  // The backend enciphers envelopes with the key the client decodes with.
  FakeBackend server{AppSettings::current().backendKey()};
  std::shared_ptr<RecordingDelegate> delegate;
  std::shared_ptr<Communication> communication;
};

TEST_F(CommunicationTest, GetAppendsTheStandardParametersThenTheCallersEncoded) {
  server.setEnvelope("/detail.php", Value::object());
  const auto bundle = NSBundle::mainBundle();
  // The standard parameters are v, app and deviceid, in that order, ahead of the caller's.
  const std::string standard =
      "v=" + bundle->shortVersion() + "&app=" + bundle->bundleIdentifier() + "&deviceid=" + VendorIdentifier::identifierForVendor();

  struct Case {
    std::string address;
    Value params;
    std::string expectedTarget;
  };
  // An existing query keeps its place and the standard parameters follow after "&". Caller values
  // are percent-encoded, space as %20, & and = escaped, 你 as its UTF-8 bytes; an empty object or
  // null params add nothing.
  const std::vector<Case> cases{
      {server.url("/detail.php"), Value{{"id", 42}}, "/detail.php?" + standard + "&id=42"},
      {server.url("/detail.php?t=1"), Value::object(), "/detail.php?t=1&" + standard},
      {server.url("/detail.php"), Value{{"q", "x y"}, {"k", "a&b=c"}, {"w", "你"}},
       "/detail.php?" + standard + "&q=x%20y&k=a%26b%3Dc&w=%E4%BD%A0"},
      {server.url("/detail.php"), Value(), "/detail.php?" + standard},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    communication->startRequestGet(cases[i].address, std::nullopt, cases[i].params);
    // Endings accumulate across cases, so case i waits for i + 1 of them.
    ASSERT_TRUE(waitForEndings(i + 1));
    EXPECT_EQ(server.requests().back().target, cases[i].expectedTarget);
    // urlStr holds the full address as sent, query included.
    EXPECT_EQ(communication->urlStr(), server.url(cases[i].expectedTarget.substr(1)));
  }
}

TEST_F(CommunicationTest, TheSuccessRuleDecidesOnTheEnvelopeNotTheHttpStatus) {
  const std::string key = AppSettings::current().backendKey();
  // Enciphers a plain text with the backend key, the same way the server's envelopes are.
  const auto enciphered = [&](const std::string& text) { return NSString_DES::encryptUseDESWithkey(text, key).value(); };
  struct Case {
    std::string name;
    int httpStatus;
    std::string body;
    std::string expected;  // "succeed" or "failed"
    bool envelope;         // an envelope reaches the delegate
    uint64_t apiStatus;    // status of apiRes afterwards
  };
  // Only an empty body or an envelope status other than 200 is a failure; a body that does not
  // decode is a success with no envelope, and the HTTP status plays no part. The 404 envelope is
  // kept as apiRes but not handed to the delegate.
  const std::vector<Case> cases{
      {"200", 200, enciphered(R"({"status":200,"data":[1,2]})"), "succeed", true, 200},
      {"404 in the envelope", 200, enciphered(R"({"status":404,"data":null})"), "failed", false, 404},
      {"not Base64", 200, "this is not base64!", "succeed", false, 0},
      {"not JSON", 200, enciphered("<html>"), "succeed", false, 0},
      {"array at the top", 200, enciphered("[1,2,3]"), "succeed", false, 0},
      {"empty body", 200, "", "failed", false, 0},
      {"HTTP 500 with a valid envelope", 500, enciphered(R"({"status":200,"data":"ok"})"), "succeed", true, 200},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    server.setText("/script.php", c.body, c.httpStatus);
    // Each case has its own request key, so the reported key can be matched to the case.
    communication->startRequestGet(server.url("/script.php"), "key" + std::to_string(i));
    ASSERT_TRUE(waitForEndings(i + 1)) << c.name;
    const auto& call = delegate->calls.back();
    EXPECT_EQ(call.kind, c.expected) << c.name;
    EXPECT_EQ(call.response != nullptr, c.envelope) << c.name;
    if (call.response) {
      EXPECT_EQ(call.response->requestKey.value_or(""), "key" + std::to_string(i)) << c.name;
    }
    // A reply that yields no envelope leaves apiRes without a status, which reads as 0 here.
    EXPECT_EQ(communication->apiRes() ? communication->apiRes()->status : 0, c.apiStatus) << c.name;
  }
  // The first case's data arrives as the decoded array, not as text.
  EXPECT_EQ(delegate->calls.front().response->data.value, Value::array({1, 2}));
}

// 100,000 levels overflow the main thread's stack many times over if any step on the way copies,
// prints or maps the document recursively.
TEST_F(CommunicationTest, AReplyNestedPastTheLimitIsASuccessWithNoEnvelope) {
  using Shape = NestedJson::Shape;
  constexpr int kLimit = JsonText::kMaxDepth;
  struct Case {
    std::string name;
    std::string plain;
    bool envelope;  // an envelope reaches the delegate
  };
  const std::vector<Case> cases{
      {"arrays as the whole body", NestedJson::text(Shape::Arrays, 100000), false},
      {"dictionaries in data", NestedJson::envelope(Shape::Dictionaries, 100000), false},
      {"mixed in data", NestedJson::envelope(Shape::Mixed, 100000), false},
      {"one level past the limit", NestedJson::envelope(Shape::Mixed, kLimit + 1), false},
      {"at the limit", NestedJson::envelope(Shape::Mixed, kLimit), true},
  };
  // Synchronous requests report before startRequestGet returns, which the size check right after
  // relies on.
  communication->setIsSync(true);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    server.setText("/deep.php", server.encipher(c.plain));
    communication->startRequestGet(server.url("/deep.php"), c.name);
    ASSERT_EQ(delegate->calls.size(), i + 1) << c.name;
    const auto& call = delegate->calls.back();
    // Even a reply too deep to read counts as success; only whether an envelope arrives differs.
    EXPECT_EQ(call.kind, "succeed") << c.name;
    EXPECT_EQ(call.response != nullptr, c.envelope) << c.name;
    EXPECT_EQ(communication->apiRes() != nullptr, c.envelope) << c.name;
    if (call.response) {
      // At the limit the envelope itself takes one level, so its data is kLimit - 1 deep.
      EXPECT_EQ(NestedJson::depthOf(call.response->data.value), kLimit - 1) << c.name;
    }
  }
}

// The last good envelope survives a refused connection, an unusable address and a body past the
// memory cap, each reported as a failure with no response.
TEST_F(CommunicationTest, ATransportFailureOrAReplyPastTheMemoryCapKeepsTheLastEnvelope) {
  server.setEnvelope("/ok.php", "fine");
  communication->startRequestGet(server.url("/ok.php"), std::nullopt);
  ASSERT_TRUE(waitForEndings(1));
  const auto before = communication->apiRes();
  ASSERT_TRUE(before);

  // A port on which nothing accepts connections, so the request fails in transport.
  const RefusingPort closed;
  communication->startRequestGet("http://127.0.0.1:" + std::to_string(closed.port()) + "/x.php", std::nullopt);
  ASSERT_TRUE(waitForEndings(2));
  EXPECT_EQ(delegate->calls.back().kind, "failed");
  EXPECT_EQ(delegate->calls.back().response, nullptr);
  EXPECT_EQ(communication->apiRes(), before);

  communication->startRequestGet("not an address", std::nullopt);
  ASSERT_TRUE(waitForEndings(3));
  EXPECT_EQ(delegate->calls.back().kind, "failed");

  FakeBackend::Reply endless;
  // One byte over kMaxBodyBytes, sent chunked in 1 MiB pieces so no Content-Length gives the size
  // before the body arrives.
  endless.body = std::string(HttpRequest::kMaxBodyBytes + 1, 'x');
  endless.chunked = true;
  endless.chunkBytes = 1024 * 1024;
  server.setReply("/index_focus.php", endless);
  // The address doubles as the request key.
  communication->startRequestGet(server.url("/index_focus.php"), server.url("/index_focus.php"));
  ASSERT_TRUE(waitForEndings(4));
  EXPECT_EQ(delegate->calls.back().kind, "failed");
  EXPECT_EQ(delegate->calls.back().response, nullptr);
  EXPECT_EQ(communication->apiRes(), before);
}

TEST_F(CommunicationTest, ASynchronousGetHasReportedWhenItReturnsWithoutRunningOtherWork) {
  server.setEnvelope("/init.php", Value{{"inreview", 1}});
  bool otherWorkRan = false;
  // The posted task can run only if the main loop runs; a synchronous GET must report without
  // running it.
  RunLoop::main().post([&] { otherWorkRan = true; });

  communication->setIsSync(true);
  communication->startRequestGet(server.url("/init.php"), std::nullopt, Value{{"t", "launch"}});
  ASSERT_EQ(delegate->calls.size(), 1u);
  EXPECT_EQ(delegate->calls[0].kind, "succeed");
  EXPECT_EQ(communication->apiRes()->data.value, (Value{{"inreview", 1}}));
  EXPECT_FALSE(otherWorkRan);
}

TEST_F(CommunicationTest, PostSendsAppFirstAndIsAlwaysAsynchronous) {
  server.setText("/add_fav_kelpowin.php", "");
  communication->setIsSync(true);
  // POST ignores setIsSync and reports later. The form puts app first, then the caller's fields in
  // order, and +, / and = arrive unchanged once the form is decoded.
  communication->startRequestPost(server.url("/add_fav_kelpowin.php"), "fav", Value{{"vid", "7"}, {"dt", "a+b/c="}});
  EXPECT_TRUE(delegate->calls.empty()) << "not reported inline";
  ASSERT_TRUE(waitForEndings(1));
  const auto request = server.requestsFor("/add_fav_kelpowin.php").at(0);
  EXPECT_EQ(request.method, "POST");
  const FakeBackend::Fields expected{{"app", NSBundle::mainBundle()->bundleIdentifier()}, {"vid", "7"}, {"dt", "a+b/c="}};
  EXPECT_EQ(request.form, expected);
}

TEST_F(CommunicationTest, WebFetchSendsTheAddressUnchangedWithItsHeadersAndTakesAnyPage) {
  FakeBackend::Reply page;
  page.status = 404;
  page.body = "<html>gone</html>";
  page.headers = {{"Content-Type", "text/html"}};
  server.setReply("/page.html", page);

  communication->setWebFetch(true);
  // In web fetch mode the address goes out as given: the params are dropped and no standard
  // parameters are added.
  communication->startRequestGet(server.url("/page.html?x=1"), "htmlContent", Value{{"ignored", 1}});
  ASSERT_TRUE(waitForEndings(1));

  const auto request = server.requestsFor("/page.html").at(0);
  EXPECT_EQ(request.target, "/page.html?x=1");
  EXPECT_EQ(request.header("User-Agent").value_or(""), Communication::kWebFetchUserAgent);
  EXPECT_EQ(request.header("Accept").value_or(""), "*/*");
  // The headers callback comes first; a 404 page is still a success whose data is the raw body.
  ASSERT_EQ(delegate->calls.size(), 2u);
  EXPECT_EQ(delegate->calls[0].kind, "headers");
  EXPECT_EQ(delegate->lastHeaders.value("Content-Type", ""), "text/html");
  EXPECT_EQ(delegate->calls[1].kind, "succeed");
  EXPECT_EQ(delegate->calls[1].response->data.value, "<html>gone</html>");
  EXPECT_EQ(delegate->calls[1].response->requestKey.value_or(""), "htmlContent");
}

TEST_F(CommunicationTest, CancelAndDestroyGiveNoCallbacks) {
  FakeBackend::Reply slow;
  slow.body = server.encipher(R"({"status":200,"data":1})");
  slow.delaySeconds = 0.2;
  server.setReply("/slow.php", slow);

  // The slow reply's 0.2 s delay keeps both requests in flight when they are cancelled.
  communication->startRequestGet(server.url("/slow.php"), "a");
  communication->startRequestPost(server.url("/slow.php"), "b");
  communication->cancelRequest();
  settle();
  EXPECT_TRUE(delegate->calls.empty());

  // Destroying the client silences all of its requests, not only the last GET and POST.
  communication->startRequestGet(server.url("/slow.php"), "c");
  communication->startRequestGet(server.url("/slow.php"), "d");
  communication->startRequestPost(server.url("/slow.php"), "e");
  // Dropping the last owner destroys the client while three requests are in flight.
  communication.reset();
  settle();
  EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(CommunicationTest, RepliesOnOneClientAreToldApartByRequestKeyAndADelegateMayImplementNothing) {
  server.setEnvelope("/index_focus.php", "focus");
  server.setEnvelope("/index_lists.php", "lists");
  // Both replies may arrive in either order; the key, here the address, tells them apart.
  communication->startRequestGet(server.url("/index_focus.php"), server.url("/index_focus.php"));
  communication->startRequestGet(server.url("/index_lists.php"), server.url("/index_lists.php"));
  ASSERT_TRUE(waitForEndings(2));
  std::map<std::string, Value> byKey;
  for (const auto& call : delegate->calls) byKey[call.response->requestKey.value_or("")] = call.response->data.value;
  EXPECT_EQ(byKey[server.url("/index_focus.php")], "focus");
  EXPECT_EQ(byKey[server.url("/index_lists.php")], "lists");

  // A plain RequestDelegate overrides nothing, yet the client still takes the reply as apiRes.
  auto silent = std::make_shared<RequestDelegate>();
  auto quiet = Communication::init(silent);
  quiet->setIsSync(true);
  quiet->startRequestGet(server.url("/index_focus.php"), std::nullopt);
  EXPECT_EQ(quiet->apiRes()->data.value, "focus");
}

TEST_F(CommunicationTest, StartingARequestOffTheMainThreadAborts) {
  // Each named start call is run off the main thread and expected to abort there.
  expectEachAbortsOffTheMainThread({
      {"Communication::startRequestGet", [&] { communication->startRequestGet(server.url("/detail.php"), "a"); }},
      {"Communication::startRequestPost", [&] { communication->startRequestPost(server.url("/fav.php"), "b"); }},
  });
}

}  // namespace

namespace {

// What the client says of itself while it reports each reply.
class KeyRecorder : public RequestDelegate {
 public:
  void apiRequestDidSucceed(const std::shared_ptr<ApiResponse>&, Communication& communication) override {
    record("succeed", communication);
  }
  void apiRequestDidFailed(const std::shared_ptr<ApiResponse>&, Communication& communication) override {
    record("failed", communication);
  }
  void record(const std::string& kind, const Communication& communication) {
    // Reads the client's own key and address during the callback, not those of the reply.
    reports.push_back(kind + " " + communication.requestKey().value_or("<none>") + " " + communication.urlStr());
  }
  std::vector<std::string> reports;
};

TEST_F(CommunicationTest, WhileAReplyIsReportedTheClientNamesItsOwnRequest) {
  auto recorder = std::make_shared<KeyRecorder>();
  auto client = Communication::init(recorder);
  FakeBackend::Reply late;
  late.body = server.encipher(R"({"status":404,"data":null})");
  late.delaySeconds = 0.3;
  server.setReply("/slow.php", late);
  server.setEnvelope("/quick.php", "ok");
  // The GET starts first but its reply comes 0.3 s late, so the POST reports first.
  client->startRequestGet(server.url("/slow.php"), "slow");
  client->startRequestPost(server.url("/quick.php"), "quick");
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->reports.size() == 2; }, kHangGuard));
  EXPECT_EQ(recorder->reports[0], "succeed quick " + server.url("/quick.php"));
  // Only the prefix is compared, as the GET's address goes on with the standard query after "?".
  EXPECT_EQ(recorder->reports[1].rfind("failed slow " + server.url("/slow.php") + "?", 0), 0u) << recorder->reports[1];
  // Afterwards they are those of the last request started again.
  EXPECT_EQ(client->requestKey(), "quick");
  EXPECT_EQ(client->urlStr(), server.url("/quick.php"));
}

}  // namespace

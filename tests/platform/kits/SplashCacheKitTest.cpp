/*
 * Tests the splash cache singleton. populate parses an ad server answer, keeps only as many ads as
 * cacheSize allows and fetches the images of the kept ones. getAd hands a request to the request
 * delegate, and stop must end an in-flight fetch so that nothing is stored afterwards. answerOf
 * builds answers in the shape the kit parses, and HeldFetcher blocks in startSynchronous until its
 * fetch is cancelled or the server lets the reply go, then fulfils its promise.
 */
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Base64.h"
#include "platform/foundation/Value.h"
#include "platform/kits/SplashCacheKit.h"
#include "platform/net/HttpRequest.h"
#include "support/FakeHttpServer.h"
#include "support/HangGuard.h"
#include "support/HeldReply.h"
#include "support/PlatformSandbox.h"

namespace {

// The ad server's answer: one ad per image address.
std::string answerOf(const std::vector<std::string>& images) {
  Value ads = Value::array();
  for (const auto& image : images) {
    const Value content{{"screenshots", {{"url", image}}}, {"landingURL", "http://127.0.0.1:1/land"}};
    // Each ad's content is dumped to JSON and then base64 encoded, nested as a string inside the
    // outer answer.
    ads.push_back(Value{{"pubContent", Base64::encode(content.dump())}});
  }
  return Value{{"requestId", "r"}, {"ads", ads}}.dump();
}

class SplashCacheKitTest : public ::testing::Test {
 protected:
  std::vector<std::string> requestedPaths(const std::string& prefix) {
    std::vector<std::string> paths;
    for (const auto& request : server.requests()) {
      if (request.path.starts_with(prefix)) paths.push_back(request.path);
    }
    return paths;
  }

  PlatformSandbox sandbox;
  FakeHttpServer server;
  SplashCacheKit& kit = SplashCacheKit::shared();
};

TEST_F(SplashCacheKitTest, AnAnswerOfMoreAdsThanItKeepsFetchesTheImagesOfTheKeptOnesOnly) {
  std::vector<std::string> images;
  // Twenty-five ads; the test expects indices 15 to 24 to be kept.
  for (int index = 0; index < 25; ++index) images.push_back(server.url("/img/" + std::to_string(index)));
  kit.populate(answerOf(images));

  // The store is filled exactly to its capacity.
  EXPECT_EQ(kit.storedCount(), kit.cacheSize());
  std::vector<std::string> kept;
  for (int index = 15; index < 25; ++index) kept.push_back("/img/" + std::to_string(index));
  // requestedPaths keeps the server's request order, so this also checks that the images are
  // fetched in answer order and that no earlier image is requested.
  EXPECT_EQ(requestedPaths("/img/"), kept) << "the last ten of the answer stay in the store";
}

// A fetcher whose request the server holds until the test lets it go.
class HeldFetcher : public SplashRequestDelegate {
 public:
  explicit HeldFetcher(std::string url) : url_(std::move(url)) {}

  void fetchSplashAds(SplashKitRequest& request) override {
    const auto fetch = HttpRequest::requestWithURL(url_);
    // Far longer than the test waits: only a cancel ends it early.
    fetch->setTimeOutSeconds(600);
    request.startSynchronous(fetch);
    // The kit is populated only from a fetch that finished uncancelled and without error, so a
    // cancelled fetch adds nothing to the store.
    if (!fetch->isCancelled() && !fetch->error()) request.populate(fetch->responseString());
    // Set after either outcome; a std::promise can be set once, so a second fetch through the same
    // fetcher would throw.
    returned.set_value();
  }

  std::promise<void> returned;

 private:
  std::string url_;
};

TEST_F(SplashCacheKitTest, StoppingCancelsAFetchTheServerHoldsAndStoresNothingAfter) {
  HeldReply held;
  StubHttpServer::Reply answer;
  answer.body = answerOf({server.url("/img/0")});
  // The answer is served at /held but kept back until release.
  held.serve(server, "/held", answer);

  const auto fetcher = std::make_shared<HeldFetcher>(server.url("/held"));
  kit.setRequestDelegate(fetcher);
  kit.getAd(nullptr);
  // Waiting for the request to reach the server makes stop cancel a fetch in flight, not one not
  // yet sent.
  ASSERT_TRUE(server.waitForRequests(1, kHangGuard));

  auto returned = fetcher->returned.get_future();
  kit.stop();
  // The wait ends before the reply is released, so readiness shows that stop alone ended the
  // fetch.
  const bool returnedWhileHeld = returned.wait_for(kHangGuard) == std::future_status::ready;
  held.release();
  EXPECT_TRUE(returnedWhileHeld) << "the fetch ended without the server's answer";
  EXPECT_EQ(kit.storedCount(), 0u);

  // getAd after stop sends no new request; the request count is checked after reset.
  kit.getAd(nullptr);
  kit.reset();
  EXPECT_EQ(server.requests().size(), 1u) << "a stopped kit fetches nothing more";
}

}  // namespace

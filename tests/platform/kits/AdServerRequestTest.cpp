/*
 * Tests that loading an ad kit asks the configured server at a path per network and kind, such as
 * /kit/gdt/banner, and reports the outcome as delegate callbacks. The fixture's load helper builds
 * an ad, sets placeid to "p 1", attaches the shared Recorder, starts the load and spins the main
 * run loop until a callback arrives or kHangGuard runs out. A server answer with a usable ad fills
 * with didLoad. Any other server answer gives didFailToShow, while no server or a refused
 * connection gives didFailToLoad.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/RunLoop.h"
#include "platform/kits/AdKitAd.h"
#include "platform/kits/AdKits.h"
#include "platform/kits/AdServerRequest.h"
#include "support/FakeHttpServer.h"
#include "support/HangGuard.h"
#include "support/PlatformSandbox.h"
#include "support/RefusingPort.h"

namespace {

// Keeps callback names in arrival order, so comparing whole vectors also catches a second or
// duplicate callback.
class Recorder : public AdKitDelegate {
 public:
  void adKitDidCallBack(AdKitAd& /*ad*/, AdKitCallback callback) override { calls.push_back(adKitCallbackName(callback)); }
  std::vector<std::string> calls;
};

class AdServerRequestTest : public ::testing::Test {
 protected:
  std::shared_ptr<AdKitAd> load(AdNetwork network, AdKind kind) {
    auto ad = AdKitAd::make(network, kind);
    ad->set("placeid", "p 1");
    ad->setDelegate(recorder);
    ad->load();
    // EXPECT rather than ASSERT, so the ad is still returned on timeout and the caller's own check
    // of the calls reports what arrived.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return !recorder->calls.empty(); }, kHangGuard));
    return ad;
  }

  PlatformSandbox sandbox;
  FakeHttpServer server;
  // One recorder serves every load in a test, so tests clear its calls between loads.
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(AdServerRequestTest, AnAnswerWithAnAdFillsAndAnythingElseIsNoFill) {
  AdKits::shared().setServerAddress("http://" + server.host());
  // The second ad has no image, and the test expects one creative titled "one", so an ad without
  // an image is not kept.
  server.setText("/kit/gdt/banner", R"({"ads": [{"title": "one", "image": "http://127.0.0.1:1/a.png"}, {"title": "no image"}]})");
  const auto banner = load(AdNetwork::GDT, AdKind::Banner);
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"didLoad"});
  ASSERT_EQ(banner->creatives().size(), 1u);
  EXPECT_EQ(banner->creatives()[0]->title, "one");
  // The space in "p 1" survives the trip to the server as read back by queryValue.
  EXPECT_EQ(server.requestsFor("/kit/gdt/banner").front().queryValue("placeid"), "p 1");

  struct Case {
    std::string body;
    int status;
  };
  // Three no-fill answers: an empty ad list, a body that is not JSON, and an ad-bearing body
  // served with status 500.
  for (const auto& [body, status] : {Case{R"({"ads": []})", 200}, Case{"not json", 200}, Case{R"({"ads": [{"image": "x"}]})", 500}}) {
    recorder->calls.clear();
    server.setText("/kit/baidu/banner", body, status);
    load(AdNetwork::Baidu, AdKind::Banner);
    // Streaming the body names the case that failed.
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"didFailToShow"}) << body;
  }
}

TEST_F(AdServerRequestTest, ANativeAsksForItsCountAndKeepsNoMoreThanThat) {
  AdKits::shared().setServerAddress("http://" + server.host());
  const std::string ad = R"({"title": "t", "image": "http://127.0.0.1:1/a.png"})";
  server.setText("/kit/gdt/native", R"({"ads": [)" + ad + "," + ad + "," + ad + "]}");
  const auto native = AdKitAd::make(AdNetwork::GDT, AdKind::Native);
  native->set("count", 2);
  native->setDelegate(recorder);
  native->load();
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder->calls.empty(); }, kHangGuard));
  EXPECT_EQ(native->creatives().size(), 2u);
  const auto request = server.requestsFor("/kit/gdt/native").front();
  EXPECT_EQ(request.queryValue("count"), "2");
  EXPECT_EQ(request.queryValue("placeid"), "");
}

TEST_F(AdServerRequestTest, NoServerOrOneThatRefusesIsNoFill) {
  load(AdNetwork::Google, AdKind::Interstitial);
  // No address has been set in this test, and the load still ends in one callback, didFailToLoad,
  // unlike the didFailToShow of a server answer without fill.
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"didFailToLoad"});
  RefusingPort refusing;
  // The RefusingPort stays open for the rest of the scope, so its port keeps refusing connections
  // during the second load.
  AdKits::shared().setServerAddress("http://127.0.0.1:" + std::to_string(refusing.port()));
  recorder->calls.clear();
  load(AdNetwork::InMobi, AdKind::Native);
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"didFailToLoad"});
}

}  // namespace

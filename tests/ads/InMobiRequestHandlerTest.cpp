/*
 * Checks that fetchSplashAds passes the reply's "data" string to the request's populate only when
 * the reply's JSON "status" field is 200. It also checks that the request sent to the server
 * carries the advertising identifier as its "ifa" query value. CapturedRequest runs the real HTTP
 * request and records what populate received.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ads/InMobiRequestHandler.h"
#include "platform/kits/AdvertisingIdentifier.h"
#include "platform/net/HttpRequest.h"
#include "support/AppSandbox.h"

namespace {

// Starts the HTTP request synchronously, so populated is settled when fetchSplashAds returns. It
// stays nullopt when populate is never called.
class CapturedRequest : public SplashKitRequest {
 public:
  void startSynchronous(const std::shared_ptr<HttpRequest>& request) override { request->startSynchronous(); }
  void populate(const std::string& data) override { populated = data; }
  std::optional<std::string> populated;
};

TEST(InMobiRequestHandlerTest, OnlyAStatus200ReplyHandsItsDataToTheKitUnchanged) {
  AppSandbox sandbox;
  struct Case {
    std::string body;
    int httpStatus;
    std::optional<std::string> populated;
  };
  const std::string answer = R"({"requestId":"r","ads":[]})";
  const Value ok{{"status", 200}, {"data", answer}};
  const Value refused{{"status", 404}, {"data", answer}};
  // The HTTP status is 200 in every case. Only the JSON "status" field differs (200 or 404), or
  // the body does not parse at all.
  for (const auto& [body, httpStatus, populated] :
       {Case{ok.dump(), 200, answer}, Case{refused.dump(), 200, std::nullopt}, Case{"not json", 200, std::nullopt}}) {
    sandbox.server().setText("/inmobi_splash_request.php", body, httpStatus);
    CapturedRequest request;
    InMobiRequestHandler().fetchSplashAds(request);
    EXPECT_EQ(request.populated, populated) << body << " " << httpStatus;
  }
  // front() is the first case's request. The ifa value is checked on that request alone.
  const auto asked = sandbox.server().requestsFor("/inmobi_splash_request.php").front();
  EXPECT_EQ(asked.queryValue("ifa"), AdvertisingIdentifier::advertisingIdentifier());
}

}  // namespace

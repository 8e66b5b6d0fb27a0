/*
 * Tests how the singleton WeChat and Weibo clients take addresses that the share apps send back.
 * returnedURL builds the address that a given reply kind and code would arrive as. handleOpenURL
 * answers whether the address belongs to that client and, if it does, passes it to the delegate as
 * a request or a response. WeChat claims addresses only after registerApp with a non-empty id,
 * which becomes the address scheme, while Weibo needs no registration. TearDown resets both
 * singletons because the fixture holds references to them, so registration and logs would
 * otherwise carry into the next test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/kits/WeChatClient.h"
#include "platform/kits/WeiboClient.h"

namespace {

// One delegate serves both interfaces, so a single event list shows the order of callbacks across
// both clients; responses are recorded with their kind and code.
class RecordingDelegate : public WeChatDelegate, public WeiboDelegate {
 public:
  void onReq(const WeChatRequest&) override { events.push_back("wechat request"); }
  void onResp(const WeChatResponse& response) override {
    // errCode is signed, so a cancel-style code of -2 is recorded as "wechat send -2".
    events.push_back(std::string("wechat ") + (response.kind == WeChatResponse::Kind::SendMessage ? "send " : "other ") +
                     std::to_string(response.errCode));
  }
  void didReceiveWeiboRequest(const WeiboRequest&) override { events.push_back("weibo request"); }
  void didReceiveWeiboResponse(const WeiboResponse& response) override {
    events.push_back(std::string("weibo ") + (response.kind == WeiboResponse::Kind::SendMessage ? "send " : "other ") +
                     std::to_string(response.statusCode));
  }
  std::vector<std::string> events;
};

class ShareKitsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    WeChatClient::shared().reset();
    WeiboClient::shared().reset();
  }
  WeChatClient& wechat = WeChatClient::shared();
  WeiboClient& weibo = WeiboClient::shared();
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(ShareKitsTest, WeChatIsRegisteredWithTheBackendIdAndAnswersItsReturnedAddresses) {
  // An empty id is refused and leaves no id recorded.
  EXPECT_FALSE(wechat.registerApp(""));
  EXPECT_FALSE(wechat.registeredAppId().has_value());
  // Built before registration, so the address is refused even though it has the returned form.
  const auto early = wechat.returnedURL(WeChatClient::ReturnKind::SendMessageResponse, 0);
  EXPECT_FALSE(wechat.handleOpenURL(early, delegate)) << "not registered yet";

  ASSERT_TRUE(wechat.registerApp("wx1234abcd"));
  EXPECT_EQ(wechat.registeredAppId(), "wx1234abcd");
  using Kind = WeChatClient::ReturnKind;
  EXPECT_TRUE(wechat.handleOpenURL(wechat.returnedURL(Kind::SendMessageResponse, 0), delegate));
  EXPECT_TRUE(wechat.handleOpenURL(wechat.returnedURL(Kind::SendMessageResponse, -2), delegate));
  EXPECT_TRUE(wechat.handleOpenURL(wechat.returnedURL(Kind::OtherResponse, 0), delegate));
  EXPECT_TRUE(wechat.handleOpenURL(wechat.returnedURL(Kind::Request, 0), delegate));
  // With a null delegate the address is still claimed; no event is recorded, which is why there
  // are four events for five claimed addresses.
  EXPECT_TRUE(wechat.handleOpenURL(wechat.returnedURL(Kind::SendMessageResponse, 0), nullptr));
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"wechat send 0", "wechat send -2", "wechat other 0", "wechat request"}));
  // handledURLs logs every call, refused ones included: entry 0 is the early address and entry 1
  // the first claimed one.
  ASSERT_EQ(wechat.handledURLs().size(), 6u);
  // The returned form is the app id as scheme, host resp, then code and kind as query values.
  EXPECT_EQ(wechat.handledURLs()[1].url, "wx1234abcd://resp?code=0&kind=sendmessage");
}

TEST_F(ShareKitsTest, AddressesThatAreNotAShareAppsAnswerNoAndCallNothing) {
  wechat.registerApp("wx1234abcd");
  // Each is refused: empty, a web page, another app's scheme, no code, a code that is not a
  // number, an unknown host, and a code with no value.
  const std::vector<std::string> foreign = {
      "",
      "http://example.com/page",
      "wx9999://resp?code=0&kind=sendmessage",
      "wx1234abcd://resp?kind=sendmessage",
      "wx1234abcd://resp?code=zero&kind=sendmessage",
      "wx1234abcd://pay?code=0",
      "wx1234abcd://resp?code",
  };
  for (const auto& url : foreign) {
    EXPECT_FALSE(wechat.handleOpenURL(url, delegate)) << url;
    // Weibo refuses them too, the registered WeChat scheme included.
    EXPECT_FALSE(weibo.handleOpenURL(url, delegate)) << url;
  }
  // A refused address reaches no delegate method.
  EXPECT_TRUE(delegate->events.empty());
}

TEST_F(ShareKitsTest, WeiboAnswersItsReturnedAddressesWithoutRegistration) {
  using Kind = WeiboClient::ReturnKind;
  EXPECT_TRUE(weibo.handleOpenURL(weibo.returnedURL(Kind::SendMessageResponse, 1), delegate));
  EXPECT_TRUE(weibo.handleOpenURL(weibo.returnedURL(Kind::SendMessageResponse, -1), delegate));
  EXPECT_TRUE(weibo.handleOpenURL(weibo.returnedURL(Kind::OtherResponse, 0), delegate));
  EXPECT_TRUE(weibo.handleOpenURL(weibo.returnedURL(Kind::Request, 0), delegate));
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"weibo send 1", "weibo send -1", "weibo other 0", "weibo request"}));
  // WeChat is unregistered in this test and does not claim a Weibo address.
  EXPECT_FALSE(wechat.handleOpenURL(weibo.returnedURL(Kind::SendMessageResponse, 0), delegate));
  // Only Weibo's own four calls are logged, so WeChat's refused call does not appear here.
  EXPECT_EQ(weibo.handledURLs().size(), 4u);
}

}  // namespace

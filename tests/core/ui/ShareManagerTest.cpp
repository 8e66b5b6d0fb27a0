/*
 * Tests ShareManager's outgoing messages and its handling of answers that WeChatClient and
 * WeiboClient deliver back through handleOpenURL. Each test registers a WeChat app id and uses one
 * manager wired to a Results delegate that logs success and error events. A JpegEncoder stub lets
 * a test choose how many bytes a thumbnail encodes to. Sent messages are read back from
 * WeChatClient::shared().sentRequests().
 */
#include "core/ui/ShareManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/kits/WeChatClient.h"
#include "platform/kits/WeiboClient.h"
#include "platform/ui/JpegEncoder.h"
#include "platform/ui/UIImage.h"
#include "support/VirtualTime.h"

namespace {

// JPEG bytes of a size the test chooses.
class SizedEncoder : public JpegEncoder {
 public:
  explicit SizedEncoder(size_t bytes) : bytes_(bytes) {}
  std::optional<std::string> encode(const Bitmap&, double) const override { return std::string(bytes_, 'j'); }

 private:
  size_t bytes_;
};

// Logs "success" or "error" for each result callback, in order.
class Results : public ShareManagerDelegate {
 public:
  void shareDidSuccess() override { events.push_back("success"); }
  void shareDidError() override { events.push_back("error"); }
  std::vector<std::string> events;
};

class ShareManagerTest : public ::testing::Test {
 protected:
  ShareManagerTest() { WeChatClient::shared().registerApp("wxdemo"); }
  VirtualTime time;
  std::shared_ptr<Results> results = std::make_shared<Results>();
  std::shared_ptr<ShareManager> manager = ShareManager::create(results);
  std::shared_ptr<UIImage> image = UIImage::imageWithBitmap(Bitmap(4, 4));
};

// The thumbnail is attached only when its JPEG is under 32000 bytes: 31999 keeps it and 32000
// leaves it out, yet both messages are still sent. A null image sends no thumbnail, the optional
// text becomes the description, and page messages go out with bText false.
TEST_F(ShareManagerTest, AThumbnailOf32000JpegBytesIsLeftOutButTheMessageGoes) {
  for (const size_t bytes : {size_t{31999}, size_t{32000}}) {
    JpegEncoder::setCurrent(std::make_shared<SizedEncoder>(bytes));
    manager->sendWXPage(1, "http://127.0.0.1:1/t", image, "title", std::nullopt);
  }
  manager->sendWXPage(0, "http://127.0.0.1:1/t", nullptr, "title", "words");
  const auto& sent = WeChatClient::shared().sentRequests();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].message.thumbImage, image);
  EXPECT_EQ(sent[1].message.thumbImage, nullptr);
  EXPECT_EQ(sent[2].message.thumbImage, nullptr);
  EXPECT_FALSE(sent[0].bText);
  EXPECT_EQ(sent[2].message.description, "words");
}

// Answers come in as URLs built by each client. For WeChat, a send response with code 0 is
// success, any other code is error, and other responses or requests reach no callback. For Weibo,
// codes 0 and 1 both count as success, -1 is error, any other response kind is error, and requests
// stay silent. handleOpenURL reports true for every case.
TEST_F(ShareManagerTest, AnswersOfBothAppsThroughTheirReturnedAddresses) {
  using Kind = KitReturnKind;
  struct Case {
    std::string name;
    bool wechat;
    Kind kind;
    long code;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases{
      {"wechat sent, 0", true, Kind::SendMessageResponse, 0, {"success"}},
      {"wechat sent, -2", true, Kind::SendMessageResponse, -2, {"error"}},
      {"wechat other response", true, Kind::OtherResponse, 0, {}},
      {"wechat request", true, Kind::Request, 1, {}},
      {"weibo sent, 0", false, Kind::SendMessageResponse, 0, {"success"}},
      {"weibo sent, 1", false, Kind::SendMessageResponse, 1, {"success"}},
      {"weibo sent, -1", false, Kind::SendMessageResponse, -1, {"error"}},
      {"weibo other response", false, Kind::OtherResponse, 0, {"error"}},
      {"weibo request", false, Kind::Request, 1, {}},
  };
  for (const Case& c : cases) {
    // The delegate's log is cleared per case so that each expectation covers one answer only.
    results->events.clear();
    if (c.wechat) {
      auto& client = WeChatClient::shared();
      ASSERT_TRUE(client.handleOpenURL(client.returnedURL(c.kind, c.code), manager)) << c.name;
    } else {
      auto& client = WeiboClient::shared();
      ASSERT_TRUE(client.handleOpenURL(client.returnedURL(c.kind, c.code), manager)) << c.name;
    }
    EXPECT_EQ(results->events, c.events) << c.name;
  }
}

// The manager does not keep its delegate alive: once the test drops its pointer the delegate is
// gone, even while the manager lives. An answer arriving afterwards is still handled and returns
// true, with no one to notify.
TEST_F(ShareManagerTest, TheManagerKeepsNoScreenAliveAndAnAnswerAfterItsScreenReachesNobody) {
  auto screen = std::make_shared<Results>();
  const std::weak_ptr<Results> gone = screen;
  const auto own = ShareManager::create(screen);
  own->sendWXPage(0, "http://127.0.0.1:1/t", nullptr, "title", std::nullopt);
  screen.reset();
  EXPECT_TRUE(gone.expired());
  auto& client = WeChatClient::shared();
  EXPECT_TRUE(client.handleOpenURL(client.returnedURL(KitReturnKind::SendMessageResponse, 0), own));
}

// A plain ShareManagerDelegate, which does not override the result methods, and a null delegate
// both let an answer be handled without failing.
TEST_F(ShareManagerTest, ADelegateWithoutTheResultMethodsHearsNothing) {
  auto silent = ShareManager::create(std::make_shared<ShareManagerDelegate>());
  auto& client = WeChatClient::shared();
  EXPECT_TRUE(client.handleOpenURL(client.returnedURL(KitReturnKind::SendMessageResponse, 0), silent));
  auto none = ShareManager::create(nullptr);
  EXPECT_TRUE(client.handleOpenURL(client.returnedURL(KitReturnKind::SendMessageResponse, 0), none));
}

}  // namespace

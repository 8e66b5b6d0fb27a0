#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kits/KitReturnAddress.h"
#include "platform/kits/ShareKitAnswer.h"
#include "platform/kits/WeChatSendRequest.h"

// What the WeChat app hands back: a response to a message the app sent (its error code; 0 is
// success), or a request of its own.
struct WeChatResponse {
  enum class Kind { SendMessage, Other };
  Kind kind = Kind::SendMessage;
  long errCode = 0;
};
struct WeChatRequest {
  std::string kind;
};

class WeChatDelegate {
 public:
  virtual ~WeChatDelegate() = default;
  virtual void onReq(const WeChatRequest& request) = 0;
  virtual void onResp(const WeChatResponse& response) = 0;
};

// The WeChat share client. The app registers it at start-up with the backend's application id and
// hands it the addresses the WeChat app returns. A returned address has the registered id as its
// scheme, "resp" or "req" as its host and the parameters "kind" and "code" (see returnedURL).
// Main thread only.
class WeChatClient {
 public:
  using ReturnKind = KitReturnKind;

  static WeChatClient& shared();

  // Recorded; false (and nothing changes) for an empty id.
  bool registerApp(const std::string& appId);
  // Tells the delegate (when there is one) what the address carries and answers YES; answers NO
  // and calls nothing for an address that is not one of ours or before registration.
  bool handleOpenURL(const std::string& url, const std::shared_ptr<WeChatDelegate>& delegate);

  // Hands the message to the WeChat app and returns at once; its answer comes back later through
  // handleOpenURL. Recorded.
  bool sendReq(const WeChatSendRequest& request);
  // The bundle id of the WeChat app, the source of the addresses it returns.
  static constexpr const char* kSourceApplication = "com.tencent.xin";
  // When set (the demo's WeChat app), each sent message is answered as sent: on a later pass of
  // the main loop the app leaves for WeChat and comes back with the success address. Off by default.
  void setAnswersSends(bool answers) { answersSends_ = answers; }

  // Test API.
  const std::optional<std::string>& registeredAppId() const { return appId_; }
  const std::vector<WeChatSendRequest>& sentRequests() const { return sent_; }
  const std::vector<ShareKitAnswer>& handledURLs() const { return handled_; }
  // The address the WeChat app would return to the registered app (code: the error code, or the
  // request's kind number).
  std::string returnedURL(ReturnKind kind, long code) const;
  void reset();

 private:
  WeChatClient() = default;
  bool deliver(const std::string& url, const std::shared_ptr<WeChatDelegate>& delegate) const;

  std::optional<std::string> appId_;
  std::vector<ShareKitAnswer> handled_;
  std::vector<WeChatSendRequest> sent_;
  bool answersSends_ = false;
};

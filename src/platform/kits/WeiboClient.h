#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/kits/KitReturnAddress.h"
#include "platform/kits/ShareKitAnswer.h"

// What the Weibo app hands back: a response to a message the app sent (its status code; 0 or
// more is success), or a request of its own.
struct WeiboResponse {
  enum class Kind { SendMessage, Other };
  Kind kind = Kind::SendMessage;
  long statusCode = 0;
};
struct WeiboRequest {
  std::string kind;
};

class WeiboDelegate {
 public:
  virtual ~WeiboDelegate() = default;
  virtual void didReceiveWeiboRequest(const WeiboRequest& request) = 0;
  virtual void didReceiveWeiboResponse(const WeiboResponse& response) = 0;
};

// The Weibo share client. The app never registers it; it only hands it the addresses the Weibo
// app returns: kReturnScheme, "resp" or "req", and the parameters "kind" and "code" (see
// returnedURL). Main thread only.
class WeiboClient {
 public:
  static constexpr const char* kReturnScheme = "weibo-return";
  using ReturnKind = KitReturnKind;

  static WeiboClient& shared();

  // Tells the delegate (when there is one) what the address carries and answers YES; NO, calling
  // nothing, for an address that is not one of ours.
  bool handleOpenURL(const std::string& url, const std::shared_ptr<WeiboDelegate>& delegate);

  // Hands a text message to the Weibo app and returns at once. Recorded.
  bool sendRequest(const std::string& text);

  // Test API.
  const std::vector<ShareKitAnswer>& handledURLs() const { return handled_; }
  const std::vector<std::string>& sentTexts() const { return sent_; }
  std::string returnedURL(ReturnKind kind, long code) const;
  void reset() {
    handled_.clear();
    sent_.clear();
  }

 private:
  WeiboClient() = default;
  bool deliver(const std::string& url, const std::shared_ptr<WeiboDelegate>& delegate) const;

  std::vector<ShareKitAnswer> handled_;
  std::vector<std::string> sent_;
};

/*
 * Keeps the Weibo share client's state: sent texts and handled addresses are recorded. Addresses
 * on the fixed return scheme are parsed and passed to the delegate's request or response callback.
 * Unlike the WeChat client, nothing has to be registered before handleOpenURL accepts an address.
 */
#include "platform/kits/WeiboClient.h"

#include "platform/kits/KitReturnAddress.h"

WeiboClient& WeiboClient::shared() {
  static WeiboClient client;
  return client;
}

bool WeiboClient::sendRequest(const std::string& text) {
  // Only recorded; no answer is produced here, so any reply reaches the app only through
  // handleOpenURL.
  sent_.push_back(text);
  return true;
}

bool WeiboClient::handleOpenURL(const std::string& url, const std::shared_ptr<WeiboDelegate>& delegate) {
  const bool handled = deliver(url, delegate);
  handled_.push_back({url, handled});
  return handled;
}

bool WeiboClient::deliver(const std::string& url, const std::shared_ptr<WeiboDelegate>& delegate) const {
  const auto returned = KitReturnAddress::readReturned(url, kReturnScheme);
  if (!returned) return false;
  if (!delegate) return true;
  if (returned->kind == KitReturnKind::Request) {
    delegate->didReceiveWeiboRequest({returned->kindName});
  } else {
    // Any response kind other than send-message becomes Other, and the returned code is passed on
    // as its status code.
    const bool sent = returned->kind == KitReturnKind::SendMessageResponse;
    delegate->didReceiveWeiboResponse({sent ? WeiboResponse::Kind::SendMessage : WeiboResponse::Kind::Other, returned->code});
  }
  return true;
}

std::string WeiboClient::returnedURL(ReturnKind kind, long code) const {
  return KitReturnAddress::returnedText(kReturnScheme, kind, code);
}

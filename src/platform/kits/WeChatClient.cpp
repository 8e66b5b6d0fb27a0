/*
 * Keeps the WeChat share client's state for the process. Registration stores the id that returned
 * addresses must use as their scheme, and every sent message and handled address is recorded.
 * Returned addresses are parsed through KitReturnAddress and passed to the delegate as a request
 * or a response. When answering is on, sendReq posts a task that reopens the app with the address
 * for a successful send, so handleOpenURL sees it on a later pass of the main loop. Before
 * registerApp, handleOpenURL refuses every address.
 */
#include "platform/kits/WeChatClient.h"

#include "platform/dispatch/RunLoop.h"
#include "platform/kits/KitReturnAddress.h"
#include "platform/ui/UIApplication.h"

WeChatClient& WeChatClient::shared() {
  static WeChatClient client;
  return client;
}

bool WeChatClient::registerApp(const std::string& appId) {
  if (appId.empty()) return false;
  appId_ = appId;
  // Addresses of the registered scheme come back from the WeChat app.
  UIApplication::sharedApplication().setSourceApplicationForScheme(appId, kSourceApplication);
  return true;
}

bool WeChatClient::sendReq(const WeChatSendRequest& request) {
  sent_.push_back(request);
  // The message is recorded before this check, so sends made before registration are kept too. The
  // answer address is built now, not when the posted task runs.
  if (!answersSends_ || !appId_) return true;
  // The WeChat app takes the message and, once it is sent, hands control back with its answer.
  RunLoop::main().post([returned = returnedURL(ReturnKind::SendMessageResponse, 0)] {
    UIApplication::sharedApplication().openReturnedURL(returned, kSourceApplication);
  });
  return true;
}

bool WeChatClient::handleOpenURL(const std::string& url, const std::shared_ptr<WeChatDelegate>& delegate) {
  const bool handled = deliver(url, delegate);
  handled_.push_back({url, handled});
  return handled;
}

bool WeChatClient::deliver(const std::string& url, const std::shared_ptr<WeChatDelegate>& delegate) const {
  // With no registered id there is no scheme to match, so no address counts as ours.
  if (!appId_) return false;
  const auto returned = KitReturnAddress::readReturned(url, *appId_);
  if (!returned) return false;
  // Without a delegate the address is still ours, so it counts as handled with nobody told.
  if (!delegate) return true;
  if (returned->kind == KitReturnKind::Request) {
    delegate->onReq({returned->kindName});
  } else {
    // Only a send-message response keeps its kind; every other returned kind that is not a request
    // becomes Other.
    const bool sent = returned->kind == KitReturnKind::SendMessageResponse;
    delegate->onResp({sent ? WeChatResponse::Kind::SendMessage : WeChatResponse::Kind::Other, returned->code});
  }
  return true;
}

std::string WeChatClient::returnedURL(ReturnKind kind, long code) const {
  // With no registered id the scheme falls back to "wx".
  return KitReturnAddress::returnedText(appId_.value_or("wx"), kind, code);
}

void WeChatClient::reset() {
  appId_.reset();
  handled_.clear();
  sent_.clear();
  answersSends_ = false;
}

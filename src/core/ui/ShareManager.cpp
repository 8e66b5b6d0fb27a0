/*
 * Builds share requests for the WeChat and Weibo clients and turns their later replies into the
 * delegate's two callbacks. The send methods hand a request to the shared client and return at
 * once. The outcome arrives afterwards through onResp or didReceiveWeiboResponse, and both go
 * through report. Requests that the share apps start themselves are ignored.
 */
#include "core/ui/ShareManager.h"

#include "platform/kits/WeChatClient.h"
#include "platform/kits/WeiboClient.h"
#include "platform/ui/UIImage.h"

std::shared_ptr<ShareManager> ShareManager::create(const std::shared_ptr<ShareManagerDelegate>& delegate) {
  auto manager = std::make_shared<ShareManager>();
  manager->delegate_ = delegate;
  return manager;
}

void ShareManager::sendWXPage(int scene, const std::string& url, const std::shared_ptr<UIImage>& thumbImage,
                              const std::string& title, const std::optional<std::string>& description) {
  WeChatSendRequest request;
  request.scene = scene;
  request.message.title = title;
  request.message.description = description;
  request.message.webpageUrl = url;
  const auto jpeg = UIImageJPEGRepresentation(thumbImage, 1.0);
  // The full-quality JPEG is used only to measure the thumbnail, and the image itself is what gets
  // attached. When encoding fails or gives kMaxThumbnailBytes or more, the page is still sent,
  // without a thumbnail.
  if (jpeg && jpeg->size() < kMaxThumbnailBytes) request.message.thumbImage = thumbImage;
  WeChatClient::shared().sendReq(request);
}

void ShareManager::sendWechatWithText(int scene, const std::string& text) {
  WeChatSendRequest request;
  request.bText = true;
  request.text = text;
  request.scene = scene;
  WeChatClient::shared().sendReq(request);
}

void ShareManager::sendWB(const std::string& text) { WeiboClient::shared().sendRequest(text); }

void ShareManager::onReq(const WeChatRequest& /*request*/) {}

void ShareManager::onResp(const WeChatResponse& response) {
  // Replies to other kinds of WeChat request are dropped rather than reported as failures. An
  // errCode of 0 is the only success.
  if (response.kind != WeChatResponse::Kind::SendMessage) return;
  report(response.errCode == 0);
}

void ShareManager::didReceiveWeiboRequest(const WeiboRequest& /*request*/) {}

void ShareManager::didReceiveWeiboResponse(const WeiboResponse& response) {
  report(response.kind == WeiboResponse::Kind::SendMessage && response.statusCode >= 0);
}

void ShareManager::report(bool succeeded) {
  const auto delegate = delegate_.lock();
  if (!delegate) return;
  if (succeeded) {
    delegate->shareDidSuccess();
  } else {
    delegate->shareDidError();
  }
}

#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/context/ShareReturnHandler.h"
#include "core/ui/ShareManagerDelegate.h"

class UIImage;

// Sends a title to WeChat (a web page or a text) or a text to Weibo, and turns what their apps
// hand back into success or failure for its delegate. The application delegate passes it the
// returned addresses.
//
// The screen that shares owns its manager for as long as it lives, and the manager holds it back
// weakly, so neither keeps the other: an answer that comes back after its screen has gone (the
// share app returns long after, and the user has left the title) reaches nobody.
class ShareManager : public ShareReturnHandler {
 public:
  // A JPEG thumbnail of this many bytes or more is left out of the message.
  static constexpr size_t kMaxThumbnailBytes = 32000;

  static std::shared_ptr<ShareManager> create(const std::shared_ptr<ShareManagerDelegate>& delegate);

  std::shared_ptr<ShareManagerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ShareManagerDelegate>& delegate) { delegate_ = delegate; }

  // scene: 0 a chat, 1 the moments.
  void sendWXPage(int scene, const std::string& url, const std::shared_ptr<UIImage>& thumbImage,
                  const std::string& title, const std::optional<std::string>& description);
  void sendWechatWithText(int scene, const std::string& text);
  void sendWB(const std::string& text);

  void onReq(const WeChatRequest& request) override;
  void onResp(const WeChatResponse& response) override;
  void didReceiveWeiboRequest(const WeiboRequest& request) override;
  void didReceiveWeiboResponse(const WeiboResponse& response) override;

 private:
  void report(bool succeeded);

  std::weak_ptr<ShareManagerDelegate> delegate_;
};

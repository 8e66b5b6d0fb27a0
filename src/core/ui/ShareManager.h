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
// The delegate is held strongly on purpose: the answer comes when the share app returns, and it
// must reach the screen that shared even if that screen has closed meanwhile. The screen itself
// holds the manager weakly (the application delegate owns it), so no cycle keeps either alive
// once a newer manager replaces it.
class ShareManager : public ShareReturnHandler {
 public:
  // A JPEG thumbnail of this many bytes or more is left out of the message.
  static constexpr size_t kMaxThumbnailBytes = 32000;

  static std::shared_ptr<ShareManager> create(std::shared_ptr<ShareManagerDelegate> delegate);

  const std::shared_ptr<ShareManagerDelegate>& delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<ShareManagerDelegate> delegate) { delegate_ = std::move(delegate); }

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

  std::shared_ptr<ShareManagerDelegate> delegate_;
};

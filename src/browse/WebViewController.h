#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/ui/BaseViewController.h"
#include "platform/foundation/NSURL.h"
#include "platform/web/UIWebViewDelegate.h"
#include "platform/web/WebViewProgressDelegate.h"

class UIButton;
class UIProgressView;
class UIWebView;
class WebViewProgress;

// The in-app web page: one address in a web view, with a thin load-progress bar along the bottom
// of the navigation bar and a "关闭" button that dismisses the page. It stands as the top of a
// navigation controller presented modally; the opener sets urlStr before the view loads. After
// every finished load it turns the web view's caches off through the user defaults.
class WebViewController : public BaseViewController, public UIWebViewDelegate, public WebViewProgressDelegate {
 public:
  static constexpr const char* kCloseTitle = "关闭";
  static constexpr CGFloat kProgressBarHeight = 2.5;
  static constexpr const char* kCacheModelKey = "WebKitCacheModelPreferenceKey";
  static constexpr const char* kDiskCacheEnabledKey = "WebKitDiskImageCacheEnabled";
  static constexpr const char* kOfflineCacheKey = "WebKitOfflineWebApplicationCacheEnabled";

  static std::shared_ptr<WebViewController> create();
  WebViewController();
  ~WebViewController() override;

  const std::string& urlStr() const { return urlStr_; }
  void setUrlStr(std::string urlStr) { urlStr_ = std::move(urlStr); }
  const std::optional<NSURL>& url() const { return url_; }
  const std::shared_ptr<UIWebView>& webview() const { return webview_; }
  const std::shared_ptr<UIProgressView>& progressView() const { return progressView_; }
  const std::shared_ptr<UIButton>& closeButton() const { return closeButton_; }

  void viewDidLoad() override;
  void btn_close_click();

  // UIWebViewDelegate, passed on by the progress component.
  void webViewDidStartLoad(UIWebView& webView) override;
  void webViewDidFinishLoad(UIWebView& webView) override;
  // WebViewProgressDelegate
  void webViewProgressUpdateProgress(WebViewProgress& webViewProgress, float progress) override;

 private:
  void setupCloseButton();
  void setupProgressView();

  std::string urlStr_;
  std::optional<NSURL> url_;
  std::shared_ptr<UIWebView> webview_;
  std::shared_ptr<WebViewProgress> progressProxy_;
  std::shared_ptr<UIProgressView> progressView_;
  std::shared_ptr<UIButton> closeButton_;
};

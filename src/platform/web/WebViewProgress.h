#pragma once

#include <memory>
#include <string>

#include "platform/web/UIWebViewDelegate.h"
#include "platform/web/WebViewProgressDelegate.h"

// The load-progress component: it sits as a web view's delegate, passes every call on to the
// proxy delegate and reports the load's progress to the progress delegate: from 0 when a load
// starts, never going down within that load, 1 when it ends (finished or failed). Neither delegate
// is owned; once both are cleared nothing is passed on.
class WebViewProgress : public UIWebViewDelegate, public std::enable_shared_from_this<WebViewProgress> {
 public:
  static std::shared_ptr<WebViewProgress> create();

  void setWebViewProxyDelegate(const std::shared_ptr<UIWebViewDelegate>& delegate) { proxy_ = delegate; }
  void setProgressDelegate(const std::shared_ptr<WebViewProgressDelegate>& delegate) { progressDelegate_ = delegate; }
  float progress() const { return progress_; }

  bool webViewShouldStartLoadWithRequest(UIWebView& webView, const std::string& absoluteUrl,
                                         UIWebViewNavigationType navigationType) override;
  void webViewDidStartLoad(UIWebView& webView) override;
  void webViewDidFinishLoad(UIWebView& webView) override;
  void webViewDidFailLoadWithError(UIWebView& webView, const NSError& error) override;
  void webViewDidChangeProgress(UIWebView& webView, double progress) override;

 private:
  void report(float progress);
  void complete();

  std::weak_ptr<UIWebViewDelegate> proxy_;
  std::weak_ptr<WebViewProgressDelegate> progressDelegate_;
  float progress_ = 0;
};

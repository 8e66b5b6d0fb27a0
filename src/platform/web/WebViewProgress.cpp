/*
 * Forwards each delegate call to proxy_ and turns the load reports into a rising figure for
 * progressDelegate_. complete() ends a load at 1.
 */
#include "platform/web/WebViewProgress.h"

#include <algorithm>

std::shared_ptr<WebViewProgress> WebViewProgress::create() { return std::make_shared<WebViewProgress>(); }

void WebViewProgress::report(float progress) {
  progress_ = progress;
  // The component is held so the progress delegate may release it during its call.
  auto self = shared_from_this();
  if (auto target = progressDelegate_.lock()) target->webViewProgressUpdateProgress(*this, progress_);
}

void WebViewProgress::complete() {
  if (progress_ < 1.0f) report(1.0f);
}

bool WebViewProgress::webViewShouldStartLoadWithRequest(UIWebView& webView, const std::string& absoluteUrl,
                                                        UIWebViewNavigationType navigationType) {
  auto target = proxy_.lock();
  return !target || target->webViewShouldStartLoadWithRequest(webView, absoluteUrl, navigationType);
}

void WebViewProgress::webViewDidStartLoad(UIWebView& webView) {
  // Only an ended load resets to 0. A start reported during a load, such as a frame or a redirect,
  // keeps a figure of, say, 0.4.
  if (progress_ >= 1.0f) report(0.0f);
  if (auto target = proxy_.lock()) target->webViewDidStartLoad(webView);
}

void WebViewProgress::webViewDidFinishLoad(UIWebView& webView) {
  if (auto target = proxy_.lock()) target->webViewDidFinishLoad(webView);
  complete();
}

void WebViewProgress::webViewDidFailLoadWithError(UIWebView& webView, const NSError& error) {
  if (auto target = proxy_.lock()) target->webViewDidFailLoadWithError(webView, error);
  complete();
}

void WebViewProgress::webViewDidChangeProgress(UIWebView& /*webView*/, double progress) {
  // Falling values and values at 1 are dropped: 0.3 then 0.2 stays at 0.3, and 1 waits for the
  // finish.
  const auto value = static_cast<float>(std::clamp(progress, 0.0, 1.0));
  // The last step belongs to the end of the load, which the engine may report after its 1.
  if (value > progress_ && value < 1.0f) report(value);
}

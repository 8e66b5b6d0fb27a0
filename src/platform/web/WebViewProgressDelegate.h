#pragma once

class WebViewProgress;

// Receives a web view's load progress from its progress component, on the main loop.
class WebViewProgressDelegate {
 public:
  virtual ~WebViewProgressDelegate() = default;

  virtual void webViewProgressUpdateProgress(WebViewProgress& webViewProgress, float progress) = 0;
};

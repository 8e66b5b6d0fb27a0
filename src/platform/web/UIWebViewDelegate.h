#pragma once

#include <string>

#include "platform/foundation/NSError.h"

class UIWebView;

// What started a navigation, as the web view tells its delegate.
enum class UIWebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// What a web view tells its owner, always on the main loop. Every method is optional.
class UIWebViewDelegate {
 public:
  virtual ~UIWebViewDelegate() = default;

  // Asked before every load the view would start: the page, each redirect, each frame, each
  // navigation a script makes. False refuses that one load only.
  virtual bool webViewShouldStartLoadWithRequest(UIWebView& /*webView*/, const std::string& /*absoluteUrl*/,
                                                 UIWebViewNavigationType /*navigationType*/) {
    return true;
  }
  virtual void webViewDidStartLoad(UIWebView& /*webView*/) {}
  virtual void webViewDidFinishLoad(UIWebView& /*webView*/) {}
  virtual void webViewDidFailLoadWithError(UIWebView& /*webView*/, const NSError& /*error*/) {}
  // The engine's estimate of the current load, 0 to 1. The phone's view had no such call: its
  // progress component guessed the figure from the calls above.
  virtual void webViewDidChangeProgress(UIWebView& /*webView*/, double /*progress*/) {}
};

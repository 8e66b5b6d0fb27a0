#pragma once

#include <string>

#include "platform/foundation/NSError.h"
#include "platform/web/UIWebViewDelegate.h"

// What a page of a web engine reports to the view that owns it, on the main loop.
class WebPageClient {
 public:
  virtual ~WebPageClient() = default;

  // Asked before every navigation, including redirects and frames; false refuses it.
  virtual bool webPageShouldStartLoad(const std::string& absoluteUrl, UIWebViewNavigationType navigationType) = 0;
  virtual void webPageDidStartLoad() = 0;
  virtual void webPageDidChangeProgress(double progress) = 0;
  // Each load ends once: finished, or failed (a stopped load fails).
  virtual void webPageDidFinishLoad() = 0;
  virtual void webPageDidFailLoad(const NSError& error) = 0;
  // The page's address changed (a link followed, a redirect, a new load).
  virtual void webPageDidChangeAddress(const std::string& absoluteUrl) = 0;
  // What the page shows changed since the last snapshot was asked for; told once until the next.
  virtual void webPageDidChangeContent() = 0;
};

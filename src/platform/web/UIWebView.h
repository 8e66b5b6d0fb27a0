#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSURL.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/ui/FingerInput.h"
#include "platform/ui/UIView.h"
#include "platform/web/UIWebViewDelegate.h"
#include "platform/web/WebPageClient.h"
#include "platform/web/WebPagePictures.h"

class WebPage;

// A view that shows a web page, on a page of the process's web engine (WebEngine::current()),
// made at the first load. It works off screen as well. The delegate is not owned; once it is
// cleared, or the view is gone, nothing more is reported. Each load takes its user agent from the
// user defaults' "UserAgent" (the app's value, else a registered default, else the engine's own).
// Drawn, it shows the engine's latest picture of its page over its background (see
// WebPagePictures: only a drawn view asks for pictures); a finger's tap clicks the page there and a
// drag scrolls it. The dump shows the page's address, which follows the page's own navigations.
// Main thread only.
class UIWebView : public UIView, public WebPageClient, public FingerInput {
 public:
  static constexpr const char* kUserAgentKey = "UserAgent";

  static std::shared_ptr<UIWebView> create(const CGRect& frame = {});
  explicit UIWebView(const CGRect& frame = {});
  ~UIWebView() override;

  std::shared_ptr<UIWebViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<UIWebViewDelegate>& delegate) { delegate_ = delegate; }

  // No address (a text that did not parse) loads nothing.
  void loadRequest(const std::optional<NSURL>& url);
  void loadHTMLString(const std::string& html, const std::optional<NSURL>& baseURL);
  void stopLoading();
  // Never waits for the page: the completion gets the value's text on a later pass of the main
  // loop (see WebPage::evaluate; "" without an engine). A script that never ends never answers, and
  // nothing answers once the view is released.
  using EvaluationCompletion = std::function<void(const std::string& result)>;
  void evaluateJavaScript(const std::string& script, EvaluationCompletion completion);
  // The member (taking the result) runs while the receiver lives; it is not kept alive.
  template <class T, MemberFunction Member>
  void evaluateJavaScript(const std::string& script, const std::shared_ptr<T>& receiver, Member member) {
    evaluateJavaScript(script, [call = weakBind(receiver, member)](const std::string& result) { call(result); });
  }
  bool isLoading() const { return loading_; }

  // Kept for the owner; the engine lays pages out at their own scale and plays no media.
  bool scalesPageToFit() const { return scalesPageToFit_; }
  void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }
  bool mediaPlaybackRequiresUserAction() const { return mediaPlaybackRequiresUserAction_; }
  void setMediaPlaybackRequiresUserAction(bool required) { mediaPlaybackRequiresUserAction_ = required; }
  bool allowsInlineMediaPlayback() const { return allowsInlineMediaPlayback_; }
  void setAllowsInlineMediaPlayback(bool allows) { allowsInlineMediaPlayback_ = allows; }

  std::string dumpDescription() const override;
  void draw(Canvas& canvas) const override;

  // FingerInput
  void fingerTapped(CGPoint point) override;
  void fingerDragged(CGPoint from, CGPoint to) override;

  // WebPageClient
  bool webPageShouldStartLoad(const std::string& absoluteUrl, UIWebViewNavigationType navigationType) override;
  void webPageDidStartLoad() override;
  void webPageDidChangeProgress(double progress) override;
  void webPageDidFinishLoad() override;
  void webPageDidFailLoad(const NSError& error) override;
  void webPageDidChangeAddress(const std::string& absoluteUrl) override;
  void webPageDidChangeContent() override;

 private:
  // Null when the process has no web engine.
  WebPage* page();
  static std::optional<std::string> userAgent();
  // Asks to be drawn again, and for a new picture now when the view is on show.
  void refreshPicture();
  // In a window, and neither it nor an ancestor hidden or transparent.
  bool isShown() const;

  std::weak_ptr<UIWebViewDelegate> delegate_;
  std::shared_ptr<WebPage> page_;
  // Drawing asks for pictures, so the const draw changes them.
  mutable WebPagePictures pictures_;
  // Pixels to a point of the last draw; 0 before the first.
  mutable double drawnScale_ = 0;
  bool loading_ = false;
  std::string lastAddress_;
  bool scalesPageToFit_ = false;
  bool mediaPlaybackRequiresUserAction_ = true;
  bool allowsInlineMediaPlayback_ = false;
};

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebPageClient.h"

#include <webkit2/webkit2.h>

// The GTK side of one page: a WebKitGTK view in a shown off-screen window (a view outside a shown
// window slows its timers down). Lives on the GTK thread and is only touched there. It asks its
// client about every navigation and reports the load's start, progress and single end (finished or
// failed) to it on the main loop, with each change of the page's address, and that what the page
// shows changed (once, until the next snapshot is asked for). Pop-ups are refused, script dialogs are dismissed unseen,
// hardware acceleration is off, and the view is made anew after kLoadsBeforeRecycle loads, as pages
// with video make it grow. Its destruction ends the page's web process.
class WebKitView {
 public:
  static constexpr int kLoadsBeforeRecycle = 20;

  explicit WebKitView(std::weak_ptr<WebPageClient> client);
  ~WebKitView();
  WebKitView(const WebKitView&) = delete;
  WebKitView& operator=(const WebKitView&) = delete;

  void load(const std::string& url, const std::optional<std::string>& userAgent);
  void loadHTML(const std::string& html, const std::optional<std::string>& baseUrl,
                const std::optional<std::string>& userAgent);
  void stop();
  // Calls done on the GTK thread with the text of the value ("" for undefined, null, an error or a
  // text over WebPage::kMaxResultLength), once the script has ended.
  void evaluate(const std::string& script, std::function<void(std::string)> done);
  // See WebPage; the view keeps the size across its remaking. The page is zoomed so that a CSS
  // pixel is a point, at the scale's pixels over GTK's own scale factor.
  void resize(CGSize points, double scale);
  // Calls done on the GTK thread with the picture, or null.
  void snapshot(std::function<void(WebPage::Picture)> done);
  // A press and release of the first button, as a pointer's, at the point in CSS pixels.
  void click(CGPoint point);
  void scrollBy(CGPoint distance);

 private:
  // The view for the next load, made or recycled, with the load's user agent.
  WebKitWebView* viewForLoad(const std::optional<std::string>& userAgent);
  void build();
  // The window's size and the page's zoom for points_ and scale_.
  void applySize();
  double zoom() const;
  void sendButton(GdkEventType type, double x, double y);
  void destroy();
  void report(std::function<void(WebPageClient&)> event);
  void decide(WebKitPolicyDecision* decision, const std::string& url, UIWebViewNavigationType navigationType);

  static gboolean onDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self);
  static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean onLoadFailed(WebKitWebView* view, WebKitLoadEvent event, gchar* uri, GError* error, gpointer self);
  static void onProgress(GObject* view, GParamSpec* spec, gpointer self);
  static gboolean onScriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer unused);
  static gboolean onDamage(GtkWidget* window, GdkEvent* event, gpointer self);
  static void onAddress(GObject* view, GParamSpec* spec, gpointer self);

  std::weak_ptr<WebPageClient> client_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  int loads_ = 0;
  // The current load has reported its end (a failure is followed by a finish that is not reported).
  bool ended_ = true;
  CGSize points_{320, 568};
  double scale_ = 1;
  // A change was told and no snapshot asked for since.
  bool changeTold_ = false;
};

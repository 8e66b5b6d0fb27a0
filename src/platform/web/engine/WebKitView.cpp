/*
 * Runs one page's WebKitGTK view on the GTK thread. Loads build the view and its shown off-screen
 * window on first use, and after kLoadsBeforeRecycle loads they tear both down and build them
 * again, while size and scale stay in this object and are applied to each new window. Engine
 * signals arrive through static handlers that get the object back from their user data, and become
 * client events posted to the main loop holding only a weak pointer to the client. A navigation
 * decision makes a round trip: it is held on the GTK thread, asked of the client on the main loop,
 * and answered back on the GTK thread. Evaluations and snapshots pass their callbacks through the
 * engine in heap records that the finish callbacks take back and free, turning the result into
 * text within WebPage::kMaxResultLength or a plain ARGB32 picture.
 */
#include "platform/web/engine/WebKitView.h"

#include <algorithm>
#include <cmath>

#include "platform/dispatch/RunLoop.h"
#include "platform/web/WebPage.h"
#include "platform/web/engine/GtkThread.h"

namespace {

// Each kind WebKit names maps to its own value; WEBKIT_NAVIGATION_TYPE_OTHER falls through to
// Other.
UIWebViewNavigationType navigationTypeOf(WebKitNavigationType type) {
  switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
      return UIWebViewNavigationType::LinkClicked;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
      return UIWebViewNavigationType::FormSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
      return UIWebViewNavigationType::BackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
      return UIWebViewNavigationType::Reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
      return UIWebViewNavigationType::FormResubmitted;
    case WEBKIT_NAVIGATION_TYPE_OTHER:
      break;
  }
  return UIWebViewNavigationType::Other;
}

// One context for every view: nothing is kept on disk.
WebKitWebContext* sharedContext() {
  // A function-local static, so the context is made exactly once, on first use, and never
  // released.
  static WebKitWebContext* context = [] {
    WebKitWebContext* made = webkit_web_context_new_ephemeral();
    webkit_web_context_set_cache_model(made, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    return made;
  }();
  return context;
}

// Carries the callback through the engine's C callback as its user data; evaluated takes ownership
// back.
struct Evaluation {
  std::function<void(std::string)> done;
};

std::string textOf(JSCValue* value) {
  // A missing, undefined or null value gives empty text, the same as a failed script.
  if (!value || jsc_value_is_undefined(value) || jsc_value_is_null(value)) return {};
  // Measured here, on the engine's thread: a page can hand back any amount of text, and past the
  // limit none of it goes on to the main thread. (Measuring with a script in the result's context
  // would leave that context's teardown to trip the sanitizers' checks inside the engine.)
  GBytes* bytes = jsc_value_to_string_as_bytes(value);
  if (!bytes) return {};
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string text;
  // Text over the limit is dropped whole, not cut: with a limit of N, a text of N bytes is kept
  // and one of N+1 bytes gives "".
  if (data && size <= WebPage::kMaxResultLength) text.assign(data, size);
  g_bytes_unref(bytes);
  return text;
}

void evaluated(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes back the record made in evaluate, so it is freed when this returns, after done has run.
  std::unique_ptr<Evaluation> evaluation(static_cast<Evaluation*>(data));
  GError* error = nullptr;
  // A null value from a failed evaluation gives empty text through textOf; the error itself is
  // only freed.
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
  std::string text = textOf(value);
  if (value) g_object_unref(value);
  if (error) g_error_free(error);
  // done runs here on the GTK thread; WebKitPage's forwarder is what carries it to the main loop.
  evaluation->done(std::move(text));
}

struct Snapshot {
  std::function<void(WebPage::Picture)> done;
};

// The engine's surface may carry a device scale and another surface type; the picture is plain
// pixels of our own.
WebPage::Picture pictureOf(cairo_surface_t* surface) {
  // Only an image surface can be read as pixels; any other type gives no picture.
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  // Width and height are the source's pixel size, whatever device scale it carries.
  WebPage::Picture picture(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
  if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  // Resetting the source's device scale paints one source pixel onto one pixel of the copy; left
  // at 2, a 640-pixel-wide source would come out only 320 pixels wide in it.
  cairo_surface_set_device_scale(surface, 1, 1);
  cairo_t* context = cairo_create(picture.get());
  cairo_set_source_surface(context, surface, 0, 0);
  // SOURCE writes each pixel, alpha included, as it is instead of compositing it.
  cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
  cairo_paint(context);
  cairo_destroy(context);
  // Flushed so the copy's pixel data is complete before anyone reads it.
  cairo_surface_flush(picture.get());
  return picture;
}

void snapshotted(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes back the record made in snapshot, freed when this returns.
  std::unique_ptr<Snapshot> snapshot(static_cast<Snapshot*>(data));
  GError* error = nullptr;
  cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
  WebPage::Picture picture = pictureOf(surface);
  // The engine's surface is released here; the picture is a separate surface, so it stays valid.
  if (surface) cairo_surface_destroy(surface);
  if (error) g_error_free(error);
  snapshot->done(std::move(picture));
}

}  // namespace

WebKitView::WebKitView(std::weak_ptr<WebPageClient> client) : client_(std::move(client)) {}

// Also ends the web process through destroy; does nothing if no load ever built a view.
WebKitView::~WebKitView() { destroy(); }

void WebKitView::build() {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_media_playback_requires_user_gesture(settings, TRUE);
  webkit_settings_set_enable_webaudio(settings, FALSE);
  // The view takes its own reference to the settings, so the local one is dropped right after.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", sharedContext(), "settings", settings, nullptr));
  g_object_unref(settings);

  // Each handler but the script dialog's gets this as its data, which destroy uses to disconnect
  // them; the dialog handler needs no object.
  g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(onLoadFailed), this);
  g_signal_connect(view_, "notify::estimated-load-progress", G_CALLBACK(onProgress), this);
  g_signal_connect(view_, "script-dialog", G_CALLBACK(onScriptDialog), nullptr);
  g_signal_connect(view_, "notify::uri", G_CALLBACK(onAddress), this);

  window_ = gtk_offscreen_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window_), 320, 568);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  // An off-screen window tells of every repaint of what it holds.
  g_signal_connect(window_, "damage-event", G_CALLBACK(onDamage), this);
  gtk_widget_show_all(window_);
  // Applies the kept points_ and scale_, so a rebuilt view keeps the last resize.
  applySize();
  // A new view starts its own load count and has no load in progress.
  loads_ = 0;
  ended_ = true;
}

void WebKitView::destroy() {
  // Does nothing when there is no view, so it is harmless from the destructor after a rebuild or
  // when nothing was loaded.
  if (!window_) return;
  // Disconnecting first keeps the stop and the process's end below from calling back into this
  // object.
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(window_, this);
  webkit_web_view_stop_loading(view_);
  // A script that never ends would keep its process busy after the view is gone; ending the
  // process also answers the evaluations still waiting on it, which frees them.
  webkit_web_view_terminate_web_process(view_);
  gtk_widget_destroy(window_);
  window_ = nullptr;
  // Null pointers mean no view to the other methods: evaluate and snapshot answer empty, while
  // stop, click and scrollBy do nothing.
  view_ = nullptr;
}

WebKitWebView* WebKitView::viewForLoad(const std::optional<std::string>& userAgent) {
  // With kLoadsBeforeRecycle at 20, loads 1 to 20 share a view; the 21st destroys it, builds a new
  // one and counts 1 again.
  if (window_ && loads_ >= kLoadsBeforeRecycle) destroy();
  if (!window_) build();
  ++loads_;
  // Null gives the engine's own agent back.
  webkit_settings_set_user_agent(webkit_web_view_get_settings(view_), userAgent ? userAgent->c_str() : nullptr);
  return view_;
}

void WebKitView::load(const std::string& url, const std::optional<std::string>& userAgent) {
  webkit_web_view_load_uri(viewForLoad(userAgent), url.c_str());
}

void WebKitView::loadHTML(const std::string& html, const std::optional<std::string>& baseUrl,
                          const std::optional<std::string>& userAgent) {
  webkit_web_view_load_html(viewForLoad(userAgent), html.c_str(), baseUrl ? baseUrl->c_str() : nullptr);
}

void WebKitView::stop() {
  if (view_) webkit_web_view_stop_loading(view_);
}

void WebKitView::evaluate(const std::string& script, std::function<void(std::string)> done) {
  // With nothing loaded yet there is no view, and done gets empty text at once, still on the GTK
  // thread.
  if (!view_) {
    done({});
    return;
  }
  // The record is freed in evaluated once the engine answers.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, evaluated, new Evaluation{std::move(done)});
}

// The wanted pixels per point over the pixels GTK already gives a point: scale 2 on a GTK factor
// of 1 gives zoom 2, on a factor of 2 gives 1. Without a view, or with a factor below 1, the
// divisor is 1.
double WebKitView::zoom() const {
  const int widgetScale = view_ ? gtk_widget_get_scale_factor(GTK_WIDGET(view_)) : 1;
  return scale_ / std::max(widgetScale, 1);
}

void WebKitView::applySize() {
  if (!window_) return;
  const double zoom = this->zoom();
  // Sizes are in GTK units, rounded and at least 1: 375 by 667 points at zoom 1.5 give 563 by
  // 1001.
  const int width = std::max(1, static_cast<int>(std::lround(points_.width * zoom)));
  const int height = std::max(1, static_cast<int>(std::lround(points_.height * zoom)));
  // An off-screen window takes the size its content asks for.
  gtk_window_set_default_size(GTK_WINDOW(window_), width, height);
  gtk_widget_set_size_request(GTK_WIDGET(view_), width, height);
  // The default size, the size request and the resize are all set, so the window both asks for and
  // takes the new size; the zoom then makes a CSS pixel a point.
  gtk_window_resize(GTK_WINDOW(window_), width, height);
  webkit_web_view_set_zoom_level(view_, zoom);
}

void WebKitView::resize(CGSize points, double scale) {
  points_ = points;
  // A zero or negative scale is taken as 1, so the zoom is always positive.
  scale_ = scale > 0 ? scale : 1;
  applySize();
}

void WebKitView::snapshot(std::function<void(WebPage::Picture)> done) {
  // Cleared first so the next repaint reports a change again, even when there is no view to take a
  // picture of.
  changeTold_ = false;
  if (!view_) {
    done(nullptr);
    return;
  }
  // Only the part of the page in view is taken.
  webkit_web_view_get_snapshot(view_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr, snapshotted,
                               new Snapshot{std::move(done)});
}

void WebKitView::sendButton(GdkEventType type, double x, double y) {
  GdkWindow* target = gtk_widget_get_window(GTK_WIDGET(view_));
  // Without a GDK window, the widget is not realized yet and the event is dropped.
  if (!target) return;
  GdkEvent* event = gdk_event_new(type);
  // The event holds its own reference to the window, which gdk_event_free releases.
  event->button.window = GDK_WINDOW(g_object_ref(target));
  event->button.send_event = TRUE;
  event->button.time = GDK_CURRENT_TIME;
  event->button.x = x;
  event->button.y = y;
  event->button.x_root = x;
  event->button.y_root = y;
  event->button.button = GDK_BUTTON_PRIMARY;
  // A release carries the first button as held, as a real one does; a press carries no button
  // state.
  event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
  // The event needs a device, taken as the pointer of the display's default seat.
  gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(view_)))));
  gtk_widget_event(GTK_WIDGET(view_), event);
  gdk_event_free(event);
}

void WebKitView::click(CGPoint point) {
  if (!view_) return;
  const double zoom = this->zoom();
  // Points become GTK units by the zoom: point (10, 20) at zoom 2 is clicked at (20, 40).
  sendButton(GDK_BUTTON_PRESS, point.x * zoom, point.y * zoom);
  sendButton(GDK_BUTTON_RELEASE, point.x * zoom, point.y * zoom);
}

void WebKitView::scrollBy(CGPoint distance) {
  if (!view_) return;
  // std::to_string writes six decimals, so distances 0 and -12.5 become "0.000000" and
  // "-12.500000".
  const std::string script = "window.scrollBy(" + std::to_string(distance.x) + ", " + std::to_string(distance.y) + ")";
  // No callback is passed, so no result is waited for and nothing is freed later.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

// Posted, not called: the client lives on the main thread, and an event for a client already gone
// is dropped.
void WebKitView::report(std::function<void(WebPageClient&)> event) {
  RunLoop::main().post([client = client_, event = std::move(event)] {
    if (auto target = client.lock()) event(*target);
  });
}

void WebKitView::decide(WebKitPolicyDecision* decision, const std::string& url, UIWebViewNavigationType navigationType) {
  // The answer comes from the main loop; the engine holds the navigation until then.
  g_object_ref(decision);
  RunLoop::main().post([client = client_, decision, url, navigationType] {
    auto target = client.lock();
    // A client that is gone counts as a refusal.
    const bool allowed = target && target->webPageShouldStartLoad(url, navigationType);
    GtkThread::shared().post([decision, allowed] {
      if (allowed) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      g_object_unref(decision);
    });
  });
}

gboolean WebKitView::onDecidePolicy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                    WebKitPolicyDecisionType type, gpointer self) {
  // Responses are left to the engine: FALSE lets its default handling decide.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // Pop-up windows are refused without asking the client.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const gchar* uri = webkit_uri_request_get_uri(request);
  static_cast<WebKitView*>(self)->decide(decision, uri ? uri : "",
                                         navigationTypeOf(webkit_navigation_action_get_navigation_type(action)));
  // TRUE tells the engine the decision is handled, so it waits until use or ignore is called.
  return TRUE;
}

void WebKitView::onLoadChanged(WebKitWebView* /*view*/, WebKitLoadEvent event, gpointer self) {
  auto* page = static_cast<WebKitView*>(self);
  // A start clears ended_, so this load can report exactly one end.
  if (event == WEBKIT_LOAD_STARTED) {
    page->ended_ = false;
    page->report([](WebPageClient& client) { client.webPageDidStartLoad(); });
    return;
  }
  // Only the first end of a load is reported: after a failure has set ended_, the finish that
  // follows is dropped.
  if (event != WEBKIT_LOAD_FINISHED || page->ended_) return;
  page->ended_ = true;
  page->report([](WebPageClient& client) { client.webPageDidFinishLoad(); });
}

gboolean WebKitView::onLoadFailed(WebKitWebView* /*view*/, WebKitLoadEvent /*event*/, gchar* /*uri*/, GError* error,
                                  gpointer self) {
  auto* page = static_cast<WebKitView*>(self);
  if (!page->ended_) {
    page->ended_ = true;
    // The error's domain becomes its name; a missing message becomes empty text.
    NSError failure(g_quark_to_string(error->domain), error->code, error->message ? error->message : "");
    page->report([failure](WebPageClient& client) { client.webPageDidFailLoad(failure); });
  }
  // Handled: the engine shows no error page of its own.
  return TRUE;
}

gboolean WebKitView::onScriptDialog(WebKitWebView* /*view*/, WebKitScriptDialog* dialog, gpointer /*unused*/) {
  // Handled without showing anything: the dialog closes on return, as cancelled (confirm gives
  // false, prompt null), so no page waits on a person who is not there. Leaving a page is always
  // allowed, or a page could keep the view from loading the next one.
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
  }
  return TRUE;
}

void WebKitView::onProgress(GObject* view, GParamSpec* /*spec*/, gpointer self) {
  // Every change of the estimate is reported, so the client may see many values during one load.
  const double progress = webkit_web_view_get_estimated_load_progress(WEBKIT_WEB_VIEW(view));
  static_cast<WebKitView*>(self)->report([progress](WebPageClient& client) { client.webPageDidChangeProgress(progress); });
}

gboolean WebKitView::onDamage(GtkWidget* /*window*/, GdkEvent* /*event*/, gpointer self) {
  auto* page = static_cast<WebKitView*>(self);
  // Many repaints between snapshots give a single report; snapshot clears the flag.
  if (!page->changeTold_) {
    page->changeTold_ = true;
    page->report([](WebPageClient& client) { client.webPageDidChangeContent(); });
  }
  // FALSE lets the damage event go on to GTK's own handling.
  return FALSE;
}

void WebKitView::onAddress(GObject* view, GParamSpec* /*spec*/, gpointer self) {
  const gchar* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(view));
  // A null address is not reported.
  if (!uri) return;
  static_cast<WebKitView*>(self)->report([address = std::string(uri)](WebPageClient& client) {
    client.webPageDidChangeAddress(address);
  });
}

#include "platform/web/engine/WebKitView.h"

#include "platform/dispatch/RunLoop.h"
#include "platform/web/WebPage.h"
#include "platform/web/engine/GtkThread.h"

namespace {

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
  static WebKitWebContext* context = [] {
    WebKitWebContext* made = webkit_web_context_new_ephemeral();
    webkit_web_context_set_cache_model(made, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    return made;
  }();
  return context;
}

struct Evaluation {
  std::function<void(std::string)> done;
};

std::string textOf(JSCValue* value) {
  if (!value || jsc_value_is_undefined(value) || jsc_value_is_null(value)) return {};
  // Measured here, on the engine's thread: a page can hand back any amount of text, and past the
  // limit none of it goes on to the main thread. (Measuring with a script in the result's context
  // would leave that context's teardown to trip the sanitizers' checks inside the engine.)
  GBytes* bytes = jsc_value_to_string_as_bytes(value);
  if (!bytes) return {};
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string text;
  if (data && size <= WebPage::kMaxResultLength) text.assign(data, size);
  g_bytes_unref(bytes);
  return text;
}

void evaluated(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Evaluation> evaluation(static_cast<Evaluation*>(data));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
  std::string text = textOf(value);
  if (value) g_object_unref(value);
  if (error) g_error_free(error);
  evaluation->done(std::move(text));
}

}  // namespace

WebKitView::WebKitView(std::weak_ptr<WebPageClient> client) : client_(std::move(client)) {}

WebKitView::~WebKitView() { destroy(); }

void WebKitView::build() {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_media_playback_requires_user_gesture(settings, TRUE);
  webkit_settings_set_enable_webaudio(settings, FALSE);
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", sharedContext(), "settings", settings, nullptr));
  g_object_unref(settings);

  g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(onLoadFailed), this);
  g_signal_connect(view_, "notify::estimated-load-progress", G_CALLBACK(onProgress), this);
  g_signal_connect(view_, "script-dialog", G_CALLBACK(onScriptDialog), nullptr);

  window_ = gtk_offscreen_window_new();
  gtk_window_set_default_size(GTK_WINDOW(window_), 320, 568);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  gtk_widget_show_all(window_);
  loads_ = 0;
  ended_ = true;
}

void WebKitView::destroy() {
  if (!window_) return;
  g_signal_handlers_disconnect_by_data(view_, this);
  webkit_web_view_stop_loading(view_);
  // A script that never ends would keep its process busy after the view is gone; ending the
  // process also answers the evaluations still waiting on it, which frees them.
  webkit_web_view_terminate_web_process(view_);
  gtk_widget_destroy(window_);
  window_ = nullptr;
  view_ = nullptr;
}

WebKitWebView* WebKitView::viewForLoad(const std::optional<std::string>& userAgent) {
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
  if (!view_) {
    done({});
    return;
  }
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, evaluated, new Evaluation{std::move(done)});
}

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
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const gchar* uri = webkit_uri_request_get_uri(request);
  static_cast<WebKitView*>(self)->decide(decision, uri ? uri : "",
                                         navigationTypeOf(webkit_navigation_action_get_navigation_type(action)));
  return TRUE;
}

void WebKitView::onLoadChanged(WebKitWebView* /*view*/, WebKitLoadEvent event, gpointer self) {
  auto* page = static_cast<WebKitView*>(self);
  if (event == WEBKIT_LOAD_STARTED) {
    page->ended_ = false;
    page->report([](WebPageClient& client) { client.webPageDidStartLoad(); });
    return;
  }
  if (event != WEBKIT_LOAD_FINISHED || page->ended_) return;
  page->ended_ = true;
  page->report([](WebPageClient& client) { client.webPageDidFinishLoad(); });
}

gboolean WebKitView::onLoadFailed(WebKitWebView* /*view*/, WebKitLoadEvent /*event*/, gchar* /*uri*/, GError* error,
                                  gpointer self) {
  auto* page = static_cast<WebKitView*>(self);
  if (!page->ended_) {
    page->ended_ = true;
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
  const double progress = webkit_web_view_get_estimated_load_progress(WEBKIT_WEB_VIEW(view));
  static_cast<WebKitView*>(self)->report([progress](WebPageClient& client) { client.webPageDidChangeProgress(progress); });
}

#include "platform/web/engine/WebKitPage.h"

#include <future>

#include "platform/dispatch/MainThread.h"
#include "platform/web/engine/GtkThread.h"
#include "platform/web/engine/WebKitView.h"

WebKitPage::WebKitPage(std::weak_ptr<WebPageClient> client) : view_(std::make_shared<WebKitView>(std::move(client))) {}

WebKitPage::~WebKitPage() {
  // The last reference must drop on the GTK thread, where the view's widgets live.
  GtkThread::shared().post([view = std::move(view_)]() mutable { view.reset(); });
}

void WebKitPage::load(const std::string& url, const std::optional<std::string>& userAgent) {
  MainThread::assertCurrent();
  GtkThread::shared().post([view = view_, url, userAgent] { view->load(url, userAgent); });
}

void WebKitPage::loadHTML(const std::string& html, const std::optional<std::string>& baseUrl,
                          const std::optional<std::string>& userAgent) {
  MainThread::assertCurrent();
  GtkThread::shared().post([view = view_, html, baseUrl, userAgent] { view->loadHTML(html, baseUrl, userAgent); });
}

void WebKitPage::stop() {
  MainThread::assertCurrent();
  GtkThread::shared().post([view = view_] { view->stop(); });
}

std::string WebKitPage::evaluate(const std::string& script) {
  MainThread::assertCurrent();
  auto& thread = GtkThread::shared();
  if (!thread.available()) return {};
  auto answer = std::make_shared<std::promise<std::string>>();
  auto result = answer->get_future();
  thread.post([view = view_, script, answer] {
    view->evaluate(script, [answer](std::string text) { answer->set_value(std::move(text)); });
  });
  if (result.wait_for(kEvaluationTimeout) != std::future_status::ready) return {};
  return result.get();
}

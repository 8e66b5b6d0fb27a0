/*
 * Forwards each page call from the main thread to a WebKitView on the GTK thread by posting a
 * lambda that holds its own shared reference to the view, so the view outlives every queued call.
 * The two calls that answer, evaluate and snapshot, park their handler in the Waiting maps under a
 * fresh number and post only a forwarder. That forwarder carries the answer back to the main loop,
 * where the handler is taken out and called. When the GTK thread is not available, those two
 * answer on the main loop with an empty text or a null picture.
 */
#include "platform/web/engine/WebKitPage.h"

#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/web/engine/GtkThread.h"
#include "platform/web/engine/WebKitView.h"

WebKitPage::WebKitPage(std::weak_ptr<WebPageClient> client) : view_(std::make_shared<WebKitView>(std::move(client))) {}

// Once view_ is moved out, only posted calls still hold the view, and each of them runs on the GTK
// thread too.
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

template <class Value>
std::function<void(Value)> WebKitPage::waitFor(std::map<uint64_t, std::function<void(Value)>> Waiting::*handlers,
                                               std::function<void(Value)> done) {
  // Numbers only grow, so a late answer for an old number can never reach a newer handler.
  const uint64_t id = waiting_->next++;
  ((*waiting_).*handlers).emplace(id, std::move(done));
  // Runs on the GTK thread; the expiry check there only saves a post, while the lock on the main
  // loop decides.
  return [waiting = std::weak_ptr<Waiting>(waiting_), handlers, id](Value value) {
    // Answers to a page already gone (those of a hung script come when its view is destroyed,
    // perhaps while the process exits) are not posted at all.
    if (waiting.expired()) return;
    RunLoop::main().post([waiting, handlers, id, value = std::move(value)]() mutable {
      const auto state = waiting.lock();
      if (!state) return;
      // extract removes the entry, so a handler runs at most once and an unknown or already
      // answered number does nothing.
      auto handler = ((*state).*handlers).extract(id);
      if (handler) handler.mapped()(std::move(value));
    });
  };
}

void WebKitPage::evaluate(const std::string& script, EvaluationHandler done) {
  MainThread::assertCurrent();
  auto& thread = GtkThread::shared();
  // With no GTK thread nothing would ever answer, so done gets its empty text right away, yet
  // still later on the main loop, as a real answer would come.
  if (!thread.available()) {
    RunLoop::main().post([done = std::move(done)] { done({}); });
    return;
  }
  // The forwarder is made here on the main thread, so the handler is stored before the GTK thread
  // can possibly answer.
  thread.post([view = view_, script, answer = waitFor(&Waiting::evaluations, std::move(done))] {
    view->evaluate(script, answer);
  });
}

void WebKitPage::resize(CGSize points, double scale) {
  MainThread::assertCurrent();
  GtkThread::shared().post([view = view_, points, scale] { view->resize(points, scale); });
}

void WebKitPage::snapshot(PictureHandler done) {
  MainThread::assertCurrent();
  auto& thread = GtkThread::shared();
  if (!thread.available()) {
    RunLoop::main().post([done = std::move(done)] { done(nullptr); });
    return;
  }
  thread.post([view = view_, answer = waitFor(&Waiting::pictures, std::move(done))] { view->snapshot(answer); });
}

void WebKitPage::click(CGPoint point) {
  MainThread::assertCurrent();
  GtkThread::shared().post([view = view_, point] { view->click(point); });
}

void WebKitPage::scrollBy(CGPoint distance) {
  MainThread::assertCurrent();
  GtkThread::shared().post([view = view_, distance] { view->scrollBy(distance); });
}

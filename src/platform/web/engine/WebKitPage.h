#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/web/WebPage.h"
#include "platform/web/WebPageClient.h"

class WebKitView;

// The main thread's handle on a page of the real engine: each call is handed to the page's view
// on the GTK thread, and an evaluation's answer comes back on the main loop; the main thread never
// waits for the engine. The view goes with the handle (its destruction is handed over too), and
// answers that cross after the handle is gone are dropped.
class WebKitPage : public WebPage {
 public:
  explicit WebKitPage(std::weak_ptr<WebPageClient> client);
  ~WebKitPage() override;
  WebKitPage(const WebKitPage&) = delete;
  WebKitPage& operator=(const WebKitPage&) = delete;

  void load(const std::string& url, const std::optional<std::string>& userAgent) override;
  void loadHTML(const std::string& html, const std::optional<std::string>& baseUrl,
                const std::optional<std::string>& userAgent) override;
  void stop() override;
  void evaluate(const std::string& script, EvaluationHandler done) override;
  void resize(CGSize points, double scale) override;
  void snapshot(PictureHandler done) override;
  void click(CGPoint point) override;
  void scrollBy(CGPoint distance) override;

 private:
  // The handlers stay on the main thread, so whatever they hold is released there; the GTK thread
  // only carries a number and a weak pointer back.
  struct Waiting {
    uint64_t next = 0;
    std::map<uint64_t, EvaluationHandler> evaluations;
    std::map<uint64_t, PictureHandler> pictures;
  };
  // Keeps the handler under a new number and returns what hands the answer for that number back
  // to it on the main loop, from the GTK thread.
  template <class Value>
  std::function<void(Value)> waitFor(std::map<uint64_t, std::function<void(Value)>> Waiting::*handlers,
                                     std::function<void(Value)> done);

  std::shared_ptr<WebKitView> view_;
  std::shared_ptr<Waiting> waiting_ = std::make_shared<Waiting>();
};

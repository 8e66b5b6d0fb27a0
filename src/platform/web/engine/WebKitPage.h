#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/web/WebPage.h"
#include "platform/web/WebPageClient.h"

class WebKitView;

// The main thread's handle on a page of the real engine: each call is handed to the page's view
// on the GTK thread. An evaluation waits for the answer, at most kEvaluationTimeout. The view goes
// with the handle (its destruction is handed over too).
class WebKitPage : public WebPage {
 public:
  static constexpr std::chrono::seconds kEvaluationTimeout{3};

  explicit WebKitPage(std::weak_ptr<WebPageClient> client);
  ~WebKitPage() override;
  WebKitPage(const WebKitPage&) = delete;
  WebKitPage& operator=(const WebKitPage&) = delete;

  void load(const std::string& url, const std::optional<std::string>& userAgent) override;
  void loadHTML(const std::string& html, const std::optional<std::string>& baseUrl,
                const std::optional<std::string>& userAgent) override;
  void stop() override;
  std::string evaluate(const std::string& script) override;

 private:
  std::shared_ptr<WebKitView> view_;
};

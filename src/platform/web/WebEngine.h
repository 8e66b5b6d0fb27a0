#pragma once

#include <memory>

class WebPage;
class WebPageClient;

// What makes the pages of web views: the real engine in the app, a scripted one in tests. The
// process has one at most, installed at start; without one a web view loads nothing.
class WebEngine {
 public:
  virtual ~WebEngine() = default;

  // A new empty page that reports to the client while the client lives. Main thread only.
  virtual std::shared_ptr<WebPage> createPage(const std::weak_ptr<WebPageClient>& client) = 0;

  static std::shared_ptr<WebEngine> current();
  // Null removes the engine; pages made before keep theirs.
  static void install(std::shared_ptr<WebEngine> engine);
};

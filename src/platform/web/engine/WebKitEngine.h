#pragma once

#include <memory>

#include "platform/web/WebEngine.h"

// The real web engine, WebKitGTK, one per process on its own thread (GtkThread), which starts
// with the first page. The app installs it at launch; tests of the screens install a fake.
class WebKitEngine : public WebEngine {
 public:
  std::shared_ptr<WebPage> createPage(const std::weak_ptr<WebPageClient>& client) override;
};

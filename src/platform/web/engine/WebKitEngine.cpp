/*
 * Makes each page a WebKitPage handle that reports to the given client.
 */
#include "platform/web/engine/WebKitEngine.h"

#include "platform/web/engine/WebKitPage.h"

std::shared_ptr<WebPage> WebKitEngine::createPage(const std::weak_ptr<WebPageClient>& client) {
  return std::make_shared<WebKitPage>(client);
}

// The demo backend: serves the catalog's replies on loopback, enciphered with the app bundle's
// backend key, until SIGINT or SIGTERM.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/context/AppSettings.h"
#include "demo/BackendCatalog.h"
#include "demo/BackendServer.h"
#include "demo/DemoOptions.h"
#include "demo/StreamResolver.h"
#include "platform/foundation/NSLog.h"

namespace {

sigset_t stopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

// The request's query as it reads decoded, so that a person can follow what the app asked.
std::string queryText(const BackendServer::RecordedRequest& request) {
  std::string text;
  for (const auto& [name, value] : request.query) text += " " + name + "=" + value;
  return text;
}

int serve(const DemoOptions& options) {
  const sigset_t signals = stopSignals();
  // Blocked before the server's threads exist, so they inherit the mask and only sigwait sees the signals.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  BackendServer server(AppSettings::current().backendKey(), options.address, options.port);
  server.setKeepsRequests(false);
  server.setRequestObserver([](const BackendServer::RecordedRequest& request) {
    NSLog("%@ %@%@", request.method, request.path, queryText(request));
  });
  size_t replies = BackendCatalog::load(options.catalog, server,
                                        options.ads ? BackendCatalog::Ads::AsCatalogSays : BackendCatalog::Ads::Off);
  if (!options.media.empty()) replies += BackendCatalog::loadMedia(options.media, server);
  server.setResponder(std::string("/") + StreamResolver::kPath, &StreamResolver::reply);
  // The pid is for whoever has to stop a backend they did not start themselves.
  NSLog("demo backend (pid %ld) on http://%@/ with %ld replies from %@", static_cast<long>(getpid()), server.host(),
        static_cast<long>(replies), options.catalog.string());
  server.start();
  int received = 0;
  sigwait(&signals, &received);
  NSLog("demo backend stopping on %@", std::string(received == SIGINT ? "SIGINT" : "SIGTERM"));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  DemoOptions options;
  try {
    options = DemoOptions::parse(std::vector<std::string>(argv + 1, argv + argc), VIDEOAPP_DEMO_CATALOG_DIR);
  } catch (const std::invalid_argument& error) {
    std::cerr << "demo-backend: " << error.what() << "\n" << DemoOptions::usage();
    return 2;
  }
  if (options.help) {
    std::cout << DemoOptions::usage();
    return 0;
  }
  try {
    return serve(options);
  } catch (const std::exception& error) {
    std::cerr << "demo-backend: " << error.what() << "\n";
    return 1;
  }
}

/*
 * Checks BackendServer's binding rules and its request observer. Only loopback addresses are
 * accepted, a port already taken fails, and with history off the observer still sees each request.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo/BackendServer.h"
#include "support/RawHttp.h"

namespace {

constexpr const char* kKey = "k7%mq2Lr";

TEST(BackendServerTest, ServesOnLoopbackOnly) {
  for (const std::string address : {"0.0.0.0", "192.168.1.20", "::", "example.com", ""}) {
    // An any-address, a LAN address, the IPv6 any-address, a host name and empty text are each
    // refused.
    EXPECT_THROW(BackendServer(kKey, address), std::invalid_argument) << address;
  }
  EXPECT_NO_THROW(BackendServer(kKey, "127.0.0.2"));
  BackendServer server(kKey, "localhost");
  server.setText("/ping", "pong");
  server.start();
  EXPECT_EQ(RawHttp::bodyOf(RawHttp::get(server.port(), "/ping")), "pong");
}

TEST(BackendServerTest, APortInUseIsNotShared) {
  BackendServer first(kKey);
  // first was never started, yet its port is already held, so the port is bound during
  // construction.
  EXPECT_THROW(BackendServer(kKey, "127.0.0.1", first.port()), std::runtime_error);
}

TEST(BackendServerTest, WithoutHistoryTheObserverStillSeesEveryRequest) {
  BackendServer server(kKey);
  std::mutex mutex;
  std::vector<std::string> seen;
  server.setKeepsRequests(false);
  server.setRequestObserver([&](const BackendServer::RecordedRequest& request) {
    std::lock_guard lock(mutex);
    seen.push_back(request.method + " " + request.path);
  });
  server.start();
  RawHttp::get(server.port(), "/init.php?id=1");
  RawHttp::get(server.port(), "/missing.php");
  std::lock_guard lock(mutex);
  // Paths are recorded without their query, and the unloaded script's request is seen as well.
  EXPECT_EQ(seen, (std::vector<std::string>{"GET /init.php", "GET /missing.php"}));
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace

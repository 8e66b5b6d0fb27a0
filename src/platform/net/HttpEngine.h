#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/foundation/Mutex.h"
#include "platform/foundation/ThreadRole.h"

class HttpTransfer;
class HttpRequest;

// The network thread: runs every asynchronous transfer on one libcurl multi handle.
class HttpEngine {
 public:
  // Process-wide and never destroyed, so no transfer outlives the thread that runs it at exit.
  static HttpEngine& shared();
  // libcurl's process-wide set-up, once, before any handle is made.
  static void initializeLibrary();

  void add(std::shared_ptr<HttpTransfer> transfer);
  // Stops the transfer of the request with this identity if it runs; nothing follows from it.
  void cancel(uint64_t requestId);
  // Transfers handed over and not yet over: waiting, running, or ended with their report not yet
  // posted to the main loop. At 0 no reply is on its way to the app.
  size_t transfersInFlight() const { return inFlight_.load(); }
  // Hands an event of a request to the main loop. Those raised on the network thread go over
  // together, in order, after any raised earlier: at the end of a pass once no other transfer runs
  // or waits to start, kEndsPerReport transfers have ended, or the first has waited kReportDelay.
  // A reply that arrives whole wakes the main loop once at most, for its headers and for its end,
  // and a queue fetching one file after another wakes it once for several.
  void deliver(std::function<void()> event);

  // Below HttpRequestQueue::kMaxReportsWaiting, so a queue never stops for reports held here.
  static constexpr size_t kEndsPerReport = 4;
  static constexpr std::chrono::milliseconds kReportDelay{20};

 private:
  HttpEngine();
  // The network thread's loop.
  void run();
  void takeInbox() REQUIRES(networkThread_);
  // Ends the finished transfers, their reports left for postDelivered(); how many ended.
  size_t collectFinished() REQUIRES(networkThread_);
  // Posts the events delivered so far when one of deliver()'s conditions holds; how long the
  // network thread may wait for its sockets before it must look again.
  std::chrono::milliseconds postDelivered(size_t ended) REQUIRES(networkThread_);
  bool hasInbox();
  // Has each connection acknowledge at once the data this pass read. Once requests follow replies
  // closely, the kernel delays acknowledgements to join them to the next request; a server that
  // holds the last piece of a reply until the piece before is acknowledged (Nagle's algorithm:
  // nginx sending a file, for one) then waits that delay, 40 ms, before the request can end.
  void acknowledgeReads() REQUIRES(networkThread_);
  // libcurl's socket hooks: the engine keeps the connections of its transfers.
  static int connectionOpened(void* engine, curl_socket_t socket, curlsocktype purpose);
  static int connectionClosed(void* engine, curl_socket_t socket);

  CURLM* multi_ = nullptr;
  Mutex mutex_;
  std::vector<std::shared_ptr<HttpTransfer>> pendingAdds_ GUARDED_BY(mutex_);
  std::vector<uint64_t> pendingCancels_ GUARDED_BY(mutex_);
  std::atomic<size_t> inFlight_{0};
  ThreadRole networkThread_;
  std::map<CURL*, std::shared_ptr<HttpTransfer>> running_ GUARDED_BY(networkThread_);
  std::vector<std::function<void()>> delivered_ GUARDED_BY(networkThread_);
  // Of the delivered events: how many transfers they end, and when the first was held.
  size_t endsHeld_ GUARDED_BY(networkThread_) = 0;
  std::chrono::steady_clock::time_point firstHeld_ GUARDED_BY(networkThread_);
  // Open sockets of the engine's transfers.
  std::set<curl_socket_t> connections_ GUARDED_BY(networkThread_);
  std::thread thread_;
  std::thread::id threadId_;
};

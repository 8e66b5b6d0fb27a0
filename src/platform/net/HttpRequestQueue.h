#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "platform/foundation/Mutex.h"
#include "platform/net/HttpRequest.h"

// Runs its requests asynchronously, at most maxConcurrentOperationCount at a time (1 by default),
// in the order they were added. A request may be added from any thread. The next request starts
// as soon as a transfer has its bytes, while the finished one is still being reported on the main
// loop; at most kMaxReportsWaiting finished requests wait for their report, so a slow main loop
// holds back the network instead of piling up replies in memory.
class HttpRequestQueue : public std::enable_shared_from_this<HttpRequestQueue> {
 public:
  // Enough that a main loop which falls behind for a moment, on a loaded machine, catches up with
  // several reports in one wake-up instead of stopping the network at each one.
  static constexpr size_t kMaxReportsWaiting = 8;

  static std::shared_ptr<HttpRequestQueue> queue();

  void setMaxConcurrentOperationCount(size_t count);
  void addOperation(std::shared_ptr<HttpRequest> request);
  // The requests waiting and running.
  std::vector<std::shared_ptr<HttpRequest>> operations() const;
  // Cancels every request, silently; the queue stays usable.
  void cancelAllOperations();

 private:
  HttpRequestQueue() = default;
  void startWaiting();
  void transferEnded(const HttpRequest* request);
  void ended(const HttpRequest* request);

  mutable Mutex mutex_;
  size_t maxConcurrent_ GUARDED_BY(mutex_) = 1;
  std::deque<std::shared_ptr<HttpRequest>> waiting_ GUARDED_BY(mutex_);
  std::vector<std::shared_ptr<HttpRequest>> running_ GUARDED_BY(mutex_);
  // Transfers that have ended and wait for their report on the main loop.
  std::vector<std::shared_ptr<HttpRequest>> reporting_ GUARDED_BY(mutex_);
};

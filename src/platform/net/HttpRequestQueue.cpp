/*
 * Moves each request through three lists: waiting_, then running_ once started, then reporting_
 * once its transfer ends, and out of all of them when it has ended. addOperation gives every
 * request hooks that call transferEnded and ended with the request's address. Each step changes
 * the lists under mutex_ and then calls startWaiting. startWaiting fills free slots and starts the
 * requests only after the lock is released.
 */
#include "platform/net/HttpRequestQueue.h"

#include <algorithm>

#include "platform/foundation/WeakCallback.h"

std::shared_ptr<HttpRequestQueue> HttpRequestQueue::queue() {
  // The constructor is private, and shared ownership is needed because addOperation calls
  // shared_from_this.
  return std::shared_ptr<HttpRequestQueue>(new HttpRequestQueue());
}

void HttpRequestQueue::setMaxConcurrentOperationCount(size_t count) {
  {
    MutexLock lock(mutex_);
    // A count of 0 becomes 1, so the queue always starts at least one request.
    maxConcurrent_ = std::max<size_t>(1, count);
  }
  // Raising the limit starts waiting requests at once.
  startWaiting();
}

void HttpRequestQueue::addOperation(std::shared_ptr<HttpRequest> request) {
  if (!request) return;
  // The hooks keep only this address and compare it with the stored pointers.
  const HttpRequest* identity = request.get();
  const auto self = shared_from_this();
  request->setQueueHooks(
      [transferEnded = weakBind(self, &HttpRequestQueue::transferEnded), identity] { transferEnded(identity); },
      [ended = weakBind(self, &HttpRequestQueue::ended), identity] { ended(identity); });
  {
    MutexLock lock(mutex_);
    waiting_.push_back(std::move(request));
  }
  startWaiting();
}

std::vector<std::shared_ptr<HttpRequest>> HttpRequestQueue::operations() const {
  MutexLock lock(mutex_);
  std::vector<std::shared_ptr<HttpRequest>> all(reporting_);
  all.insert(all.end(), running_.begin(), running_.end());
  all.insert(all.end(), waiting_.begin(), waiting_.end());
  return all;
}

void HttpRequestQueue::cancelAllOperations() {
  std::vector<std::shared_ptr<HttpRequest>> all;
  {
    MutexLock lock(mutex_);
    all.assign(reporting_.begin(), reporting_.end());
    all.insert(all.end(), running_.begin(), running_.end());
    all.insert(all.end(), waiting_.begin(), waiting_.end());
    reporting_.clear();
    running_.clear();
    waiting_.clear();
  }
  for (const auto& request : all) {
    // Hooks are cleared before cancelling, outside the lock, so these requests no longer report
    // back into this queue.
    request->setQueueHooks(nullptr, nullptr);
    request->cancel();
  }
}

void HttpRequestQueue::startWaiting() {
  std::vector<std::shared_ptr<HttpRequest>> starting;
  {
    MutexLock lock(mutex_);
    // For example, with a limit of 2, one running and 8 reporting, nothing starts until a report
    // ends.
    while (!waiting_.empty() && running_.size() < maxConcurrent_ && reporting_.size() < kMaxReportsWaiting) {
      running_.push_back(waiting_.front());
      starting.push_back(std::move(waiting_.front()));
      waiting_.pop_front();
    }
  }
  // Started outside the lock, since a start may lead to a hook that locks mutex_.
  for (const auto& request : starting) request->startAsynchronous();
}

void HttpRequestQueue::transferEnded(const HttpRequest* request) {
  {
    MutexLock lock(mutex_);
    const auto found = std::find_if(running_.begin(), running_.end(),
                                    [request](const std::shared_ptr<HttpRequest>& item) { return item.get() == request; });
    // A request that was cancelled or has already ended is no longer listed, and is ignored.
    if (found == running_.end()) return;
    reporting_.push_back(std::move(*found));
    running_.erase(found);
  }
  startWaiting();
}

void HttpRequestQueue::ended(const HttpRequest* request) {
  {
    MutexLock lock(mutex_);
    const auto matches = [request](const std::shared_ptr<HttpRequest>& item) { return item.get() == request; };
    // The request is dropped from whichever list holds it, so an end at any stage frees its slot.
    std::erase_if(reporting_, matches);
    std::erase_if(running_, matches);
    std::erase_if(waiting_, matches);
  }
  startWaiting();
}

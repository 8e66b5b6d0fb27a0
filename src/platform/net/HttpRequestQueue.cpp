#include "platform/net/HttpRequestQueue.h"

#include <algorithm>

std::shared_ptr<HttpRequestQueue> HttpRequestQueue::queue() {
  return std::shared_ptr<HttpRequestQueue>(new HttpRequestQueue());
}

void HttpRequestQueue::setMaxConcurrentOperationCount(size_t count) {
  {
    std::lock_guard lock(mutex_);
    maxConcurrent_ = std::max<size_t>(1, count);
  }
  startWaiting();
}

void HttpRequestQueue::addOperation(std::shared_ptr<HttpRequest> request) {
  if (!request) return;
  std::weak_ptr<HttpRequestQueue> weakQueue = weak_from_this();
  const HttpRequest* identity = request.get();
  request->setOnEnded([weakQueue, identity] {
    if (auto queue = weakQueue.lock()) queue->ended(identity);
  });
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(request));
  }
  startWaiting();
}

std::vector<std::shared_ptr<HttpRequest>> HttpRequestQueue::operations() const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<HttpRequest>> all(running_);
  all.insert(all.end(), waiting_.begin(), waiting_.end());
  return all;
}

void HttpRequestQueue::cancelAllOperations() {
  std::vector<std::shared_ptr<HttpRequest>> all;
  {
    std::lock_guard lock(mutex_);
    all.assign(running_.begin(), running_.end());
    all.insert(all.end(), waiting_.begin(), waiting_.end());
    running_.clear();
    waiting_.clear();
  }
  for (const auto& request : all) {
    request->setOnEnded(nullptr);
    request->cancel();
  }
}

void HttpRequestQueue::startWaiting() {
  std::vector<std::shared_ptr<HttpRequest>> starting;
  {
    std::lock_guard lock(mutex_);
    while (!waiting_.empty() && running_.size() < maxConcurrent_) {
      running_.push_back(waiting_.front());
      starting.push_back(std::move(waiting_.front()));
      waiting_.pop_front();
    }
  }
  for (const auto& request : starting) request->startAsynchronous();
}

void HttpRequestQueue::ended(const HttpRequest* request) {
  {
    std::lock_guard lock(mutex_);
    const auto matches = [request](const std::shared_ptr<HttpRequest>& item) { return item.get() == request; };
    std::erase_if(running_, matches);
    std::erase_if(waiting_, matches);
  }
  startWaiting();
}

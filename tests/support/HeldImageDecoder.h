#pragma once

#include <atomic>
#include <future>
#include <mutex>

#include "platform/ui/ImageCache.h"

// An image cache decoder that keeps the cache's worker inside it until the test opens it, so a
// test can act while a picture is being decoded. The wait is bounded so a failing test ends; open
// it before resetting the cache, which waits for the worker.
class HeldImageDecoder {
 public:
  HeldImageDecoder();
  // Decodes as the cache does once open.
  ImageCache::Decoder decoder();
  void open();
  bool entered() const { return entered_; }
  // Whether a decode ran on the main thread.
  bool ranOnMainThread() const { return ranOnMainThread_; }

 private:
  std::promise<void> gate_;
  std::shared_future<void> opened_;
  std::once_flag openOnce_;
  std::atomic<bool> entered_{false};
  std::atomic<bool> ranOnMainThread_{false};
};

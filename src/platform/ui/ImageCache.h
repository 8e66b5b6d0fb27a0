#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dispatch/OperationQueue.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/ObjectId.h"
#include "platform/ui/ImageMemoryCache.h"

class HttpRequest;
class UIImage;

// The process-wide image download cache behind image views: images by address, kept in memory and
// as the downloaded files in Caches/ImageCache (named by the SHA-256 of the address).
//
// A load is made for a target (any identity, such as the view that shows the image). A newer load
// for the same target supersedes the older one, and cancel() drops it: the dropped completion
// never runs, so a late image cannot reach a view that was reused meanwhile. Otherwise the
// completion runs exactly once on the main loop, never inside load(): with the image on success,
// with no image and an error when the address is empty, the fetch fails, the reply's status is not
// 200 or its bytes are not an image (or declare more than kMaxImagePixels, or a side past
// kMaxImageSide). An image in memory arrives on the next pass.
//
// Reading the disk copy and decoding stored or downloaded bytes happen on the cache's own worker
// threads, never on the main loop, each on the least busy one so that one slow picture does not
// hold the others; the picture comes back to the main loop, where a load dropped meanwhile is
// skipped as above. A decoded picture keeps no more pixels than the screen has along its longer
// side (its size in points stays), and the memory tier holds at most kMemoryLimitBytes of pixels,
// dropping the pictures used least recently. One disk look-up, fetch and decode serves every
// target waiting on an address and goes on filling the cache when its targets have gone; the fetch
// runs on the HTTP client's thread. Only bytes that decode are written to disk. Main thread only.
class ImageCache {
 public:
  using Completion = std::function<void(std::shared_ptr<UIImage> image, std::optional<NSError> error)>;
  // Bytes to an image with at most `longestSide` pixels along either side, nullptr when they are
  // none. Runs on the worker.
  using Decoder = std::function<std::shared_ptr<UIImage>(std::string_view bytes, size_t longestSide)>;

  static constexpr const char* kErrorDomain = "ImageCacheErrorDomain";
  static constexpr size_t kMemoryLimitBytes = 64 * 1024 * 1024;
  static constexpr size_t kDecodeWorkers = 3;
  enum ErrorCode { NoAddress = 1, FetchFailed = 2, BadStatus = 3, BadImage = 4 };

  static ImageCache& shared();

  void load(ObjectId target, const std::string& url, Completion completion);
  void cancel(ObjectId target);

  // Test API.
  // Forgets pending loads (their completions never run), fetches in flight, the memory cache and
  // the fetch counts, waits for the workers' current decodes and drops their results, and puts the
  // decoder and the memory limit back; the files on disk stay.
  void reset();
  // Replaces UIImage::imageWithData for the decodes that start afterwards.
  void setDecoder(Decoder decoder);
  void clearMemory();
  void setMemoryLimit(size_t bytes) { memory_.setLimit(bytes); }
  // The bytes of pixels the memory tier holds.
  size_t memoryBytes() const { return memory_.bytes(); }
  void preload(const std::string& url, std::shared_ptr<UIImage> image);
  size_t fetchCount(const std::string& url) const;
  size_t fetchesInFlight() const { return fetching_.size(); }
  // Addresses with a disk look-up, fetch or decode under way.
  size_t loadsInFlight() const { return working_.size(); }
  static std::filesystem::path diskPath(const std::string& url);

 private:
  struct Pending {
    ObjectId target;
    uint64_t ticket = 0;
    std::string url;
    Completion completion;
  };

  using WorkerTask = std::function<std::shared_ptr<UIImage>()>;
  using MainTask = std::function<void(std::shared_ptr<UIImage> image)>;

  ImageCache();

  // Runs on the pass after load(): memory, then disk, then the network.
  void resolve(uint64_t ticket, const std::string& url);
  void lookOnDisk(const std::string& url);
  // Decodes on a worker and keeps no more pixels than the screen shows.
  std::function<std::shared_ptr<UIImage>(std::string_view bytes)> fittedDecoder() const;
  void fetch(const std::string& url);
  void fetched(const std::string& url, HttpRequest& request);
  // Runs work on the least busy worker (an exception counts as no image), then `then` on the main
  // loop with its image, unless reset() came between.
  void onWorker(WorkerTask work, MainTask then);
  void deliver(const std::string& url, const std::shared_ptr<UIImage>& image);
  void fail(const std::string& url, const NSError& error);
  void finishAll(const std::string& url, const std::shared_ptr<UIImage>& image, const std::optional<NSError>& error);
  void finish(uint64_t ticket, const std::shared_ptr<UIImage>& image, const std::optional<NSError>& error);
  bool isPending(uint64_t ticket) const;

  std::vector<Pending> pending_;
  ImageMemoryCache memory_{kMemoryLimitBytes};
  std::map<std::string, std::shared_ptr<HttpRequest>> fetching_;
  std::set<std::string> working_;
  std::map<std::string, size_t> fetchCounts_;
  uint64_t nextTicket_ = 0;
  // Moves on at reset(), so results the worker posted before it are dropped.
  uint64_t generation_ = 0;
  Decoder decoder_;
  std::array<OperationQueue, kDecodeWorkers> workers_;
};

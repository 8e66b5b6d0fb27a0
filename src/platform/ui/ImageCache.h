#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSError.h"
#include "platform/foundation/ObjectId.h"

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
// 200 or its bytes are not an image. A cached image also arrives on the next pass.
//
// One fetch serves every target waiting on an address; it runs on the HTTP client's thread and
// goes on filling the cache when its targets have gone. Main thread only.
class ImageCache {
 public:
  using Completion = std::function<void(std::shared_ptr<UIImage> image, std::optional<NSError> error)>;

  static constexpr const char* kErrorDomain = "ImageCacheErrorDomain";
  enum ErrorCode { NoAddress = 1, FetchFailed = 2, BadStatus = 3, BadImage = 4 };

  static ImageCache& shared();

  void load(ObjectId target, const std::string& url, Completion completion);
  void cancel(ObjectId target);

  // Test API.
  // Forgets pending loads (their completions never run), fetches in flight, the memory cache and
  // the fetch counts; the files on disk stay.
  void reset();
  void clearMemory();
  void preload(const std::string& url, std::shared_ptr<UIImage> image);
  size_t fetchCount(const std::string& url) const;
  size_t fetchesInFlight() const { return fetching_.size(); }
  static std::filesystem::path diskPath(const std::string& url);

 private:
  struct Pending {
    ObjectId target;
    uint64_t ticket = 0;
    std::string url;
    Completion completion;
  };

  ImageCache() = default;

  // Runs on the pass after load(): memory, then disk, then the network.
  void resolve(uint64_t ticket, const std::string& url);
  void fetch(const std::string& url);
  void fetched(const std::string& url, HttpRequest& request);
  void finishAll(const std::string& url, const std::shared_ptr<UIImage>& image, const std::optional<NSError>& error);
  void finish(uint64_t ticket, const std::shared_ptr<UIImage>& image, const std::optional<NSError>& error);
  bool isPending(uint64_t ticket) const;
  static std::shared_ptr<UIImage> readDisk(const std::string& url);
  static void writeDisk(const std::string& url, const std::string& bytes);

  std::vector<Pending> pending_;
  std::map<std::string, std::shared_ptr<UIImage>> memory_;
  std::map<std::string, std::shared_ptr<HttpRequest>> fetching_;
  std::map<std::string, size_t> fetchCounts_;
  uint64_t nextTicket_ = 0;
};

#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <string>

class UIImage;

// Decoded images by address, bounded by the bytes their pixels take: adding past the bound drops
// the images used least recently. An image larger than the whole bound is not kept. Views that
// show a dropped image keep it; the cache only lets go of its own reference. Main thread only.
class ImageMemoryCache {
 public:
  explicit ImageMemoryCache(size_t limitBytes) : limit_(limitBytes) {}

  // The image and marks it the most recently used; nullptr when it is not held.
  std::shared_ptr<UIImage> find(const std::string& url);
  void put(const std::string& url, std::shared_ptr<UIImage> image);
  void clear();
  void setLimit(size_t limitBytes);
  size_t limit() const { return limit_; }
  size_t bytes() const { return bytes_; }

  // What an image's pixels take in memory.
  static size_t costOf(const UIImage& image);

 private:
  struct Entry {
    std::string url;
    std::shared_ptr<UIImage> image;
    size_t cost = 0;
  };
  using Order = std::list<Entry>;

  void erase(Order::iterator entry);
  void trimTo(size_t limitBytes);

  size_t limit_;
  size_t bytes_ = 0;
  // Most recently used first.
  Order order_;
  std::map<std::string, Order::iterator> byUrl_;
};

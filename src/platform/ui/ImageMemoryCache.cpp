/*
 * A least-recently-used cache of decoded images, costed by pixel bytes. order_ keeps the most
 * recent entry in front, and byUrl_ maps each address to its list node, so find() moves a node to
 * the front without a search and eviction takes from the back.
 */
#include "platform/ui/ImageMemoryCache.h"

#include "platform/ui/UIImage.h"

std::shared_ptr<UIImage> ImageMemoryCache::find(const std::string& url) {
  const auto found = byUrl_.find(url);
  if (found == byUrl_.end()) return nullptr;
  order_.splice(order_.begin(), order_, found->second);
  return found->second->image;
}

void ImageMemoryCache::put(const std::string& url, std::shared_ptr<UIImage> image) {
  // Any old entry for the address is removed first, so a replacement is never counted twice and a
  // null or oversized image leaves the address uncached.
  if (const auto found = byUrl_.find(url); found != byUrl_.end()) erase(found->second);
  const size_t cost = image ? costOf(*image) : 0;
  if (!image || cost > limit_) return;
  trimTo(limit_ - cost);
  order_.push_front({url, std::move(image), cost});
  byUrl_[url] = order_.begin();
  bytes_ += cost;
}

void ImageMemoryCache::clear() {
  order_.clear();
  byUrl_.clear();
  bytes_ = 0;
}

void ImageMemoryCache::setLimit(size_t limitBytes) {
  limit_ = limitBytes;
  trimTo(limit_);
}

size_t ImageMemoryCache::costOf(const UIImage& image) {
  return image.bitmap() ? image.bitmap()->rgba().size() : 0;
}

void ImageMemoryCache::erase(Order::iterator entry) {
  bytes_ -= entry->cost;
  byUrl_.erase(entry->url);
  order_.erase(entry);
}

void ImageMemoryCache::trimTo(size_t limitBytes) {
  while (bytes_ > limitBytes && !order_.empty()) erase(std::prev(order_.end()));
}

#pragma once

#include <cstdint>

class GalleryItem;

// Hears of taps on the slots of a gallery page.
class GalleryItemDelegate {
 public:
  virtual ~GalleryItemDelegate() = default;

  // The slot's position within its page, from 0.
  virtual void itemImageDidClick(GalleryItem& item, int64_t index) = 0;
};

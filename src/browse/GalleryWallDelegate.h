#pragma once

#include <cstdint>

class GalleryWall;

// Hears of page changes and poster taps of the gallery.
class GalleryWallDelegate {
 public:
  virtual ~GalleryWallDelegate() = default;

  virtual void galleryWallDidChangePage(GalleryWall& gallery, uint64_t pageIndex) = 0;
  // The poster's index over all pages.
  virtual void galleryWallSubItemDidClick(GalleryWall& gallery, int64_t index) = 0;
};

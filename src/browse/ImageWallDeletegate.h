#pragma once

#include <cstdint>

class ImageWall;

// Hears of taps on the carousel and decides whether and how fast it plays by itself.
class ImageWallDeletegate {
 public:
  virtual ~ImageWallDeletegate() = default;

  virtual void imageItemDidClick(ImageWall& wall, uint64_t imageIndex) = 0;
  virtual bool allowCarousel(ImageWall& wall) = 0;
  // Seconds between two automatic page turns.
  virtual float timeOfCarousel(ImageWall& wall) = 0;
};

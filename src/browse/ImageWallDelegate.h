#pragma once

#include <cstdint>

class ImageWall;

// Hears of taps on the carousel and decides whether and how fast it plays by itself. The wall asks
// about autoplay only when the matching implements… query answers true.
class ImageWallDelegate {
 public:
  virtual ~ImageWallDelegate() = default;

  virtual void imageItemDidClick(ImageWall& wall, uint64_t imageIndex) = 0;

  // Without an answer the wall keeps the last answer it had (off at first).
  virtual bool implementsAllowCarousel() const { return false; }
  virtual bool allowCarousel(ImageWall& /*wall*/) { return false; }
  // Seconds between two automatic page turns; without an answer the wall takes its own default.
  virtual bool implementsTimeOfCarousel() const { return false; }
  virtual float timeOfCarousel(ImageWall& /*wall*/) { return 0; }
};

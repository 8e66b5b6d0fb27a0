#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The most pixels an image may have. Decoders refuse a larger declared size before allocating
// anything for its pixels, and redraws refuse a larger target: a hostile header must not cost
// gigabytes, and no picture the app shows comes near this.
inline constexpr size_t kMaxImagePixels = 16 * 1024 * 1024;
// The longest side an image may have: what a Cairo image surface, which draws every picture, can
// hold. A thin picture far within the pixel count may still be past it.
inline constexpr size_t kMaxImageSide = 32767;

// A grid of pixels, 8-bit red, green, blue and opacity each, not premultiplied, row by row from
// the top-left corner. The pixels behind an image; an image never changes its bitmap, so images
// share one freely.
class Bitmap {
 public:
  struct Pixel {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;
    bool operator==(const Pixel&) const = default;
  };

  // A fully transparent bitmap; zero in either dimension gives an empty one.
  Bitmap(size_t width, size_t height);
  // Takes width x height x 4 bytes; throws std::invalid_argument when the count differs.
  Bitmap(size_t width, size_t height, std::vector<uint8_t> rgba);

  size_t width() const { return width_; }
  size_t height() const { return height_; }
  bool isEmpty() const { return width_ == 0 || height_ == 0; }
  // Whether each side stays within kMaxImageSide and width x height within kMaxImagePixels.
  static bool fitsPixelLimit(size_t width, size_t height) {
    return width <= kMaxImageSide && height <= kMaxImageSide && (width == 0 || height <= kMaxImagePixels / width);
  }
  const std::vector<uint8_t>& rgba() const { return rgba_; }

  Pixel pixelAt(size_t x, size_t y) const;
  void setPixel(size_t x, size_t y, Pixel pixel);
  void fill(Pixel pixel);

  // The pixels of the given rectangle, which the caller has clamped to the bitmap.
  Bitmap cropped(size_t x, size_t y, size_t width, size_t height) const;
  // Resampled to the given size: bilinear when enlarging, an average over the covered area when
  // reducing. Works on premultiplied values so transparent pixels lend no colour to their neighbours.
  Bitmap scaled(size_t width, size_t height) const;

 private:
  size_t width_;
  size_t height_;
  std::vector<uint8_t> rgba_;
};

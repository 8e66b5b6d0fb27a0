/*
 * Paints a window once through WindowPainter into a cairo image surface that the object keeps,
 * then answers questions about it in window points by multiplying by the scale (2 by default). The
 * private pixel reader checks bounds and turns cairo's premultiplied colour back into straight
 * colour. at, count and rowsWith all read through it. count rounds its rectangle inward to whole
 * pixels, while rowsWith rounds outward to every pixel touched.
 */
#include "support/WindowPicture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/ui/UIWindow.h"

// Only the three colour channels are compared and alpha is not, so an out-of-range pixel, all
// zeros, is near black.
bool WindowPicture::Pixel::near(int r, int g, int b, int tolerance) const {
  return std::abs(red - r) <= tolerance && std::abs(green - g) <= tolerance && std::abs(blue - b) <= tolerance;
}

// The surface is painted here once, so later changes to the window are not seen by this picture.
WindowPicture::WindowPicture(const std::shared_ptr<const UIWindow>& window, double scale)
    : surface_(WindowPainter(window, scale).paintSurface()), scale_(scale) {}

int WindowPicture::pixelWidth() const { return cairo_image_surface_get_width(surface_.get()); }

int WindowPicture::pixelHeight() const { return cairo_image_surface_get_height(surface_.get()); }

WindowPicture::Pixel WindowPicture::pixel(int x, int y) const {
  // Outside the surface the answer is an all-zero, fully transparent pixel, which isDark rejects
  // because its alpha is 0.
  if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return {};
  // Rows are stride bytes apart, and the stride may exceed width times four. The ptrdiff_t cast
  // keeps the multiplication out of int.
  const unsigned char* row = cairo_image_surface_get_data(surface_.get()) +
                             static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_.get());
  // Read as one native-endian 32-bit word with alpha in the top byte, which is cairo's ARGB32
  // layout.
  const uint32_t argb = reinterpret_cast<const uint32_t*>(row)[x];
  const int alpha = static_cast<int>(argb >> 24);
  const auto straight = [alpha](uint32_t channel) {
    // Undoes premultiplication with rounding, for example alpha 128 and stored 64 give
    // (64*255+64)/128 = 128; alpha 0 gives 0 rather than a division.
    return alpha == 0 ? 0 : static_cast<int>((channel * 255 + static_cast<uint32_t>(alpha) / 2) / static_cast<uint32_t>(alpha));
  };
  return {straight(argb >> 16 & 0xff), straight(argb >> 8 & 0xff), straight(argb & 0xff), alpha};
}

WindowPicture::Pixel WindowPicture::at(CGPoint point) const {
  // Floor picks the pixel holding the point: (10.3, 5) at scale 2 reads pixel (20, 10).
  return pixel(static_cast<int>(std::floor(point.x * scale_)), static_cast<int>(std::floor(point.y * scale_)));
}

size_t WindowPicture::count(const CGRect& rect, const std::function<bool(const Pixel&)>& test) const {
  // Inward rounding counts only pixels wholly inside: x from 10.3 with width 5 at scale 2 gives
  // ceil(20.6)=21 to floor(30.6)=30, so pixels 21 to 29.
  const int left = std::max(0, static_cast<int>(std::ceil(rect.origin.x * scale_)));
  const int top = std::max(0, static_cast<int>(std::ceil(rect.origin.y * scale_)));
  const int right = std::min(pixelWidth(), static_cast<int>(std::floor(rect.maxX() * scale_)));
  const int bottom = std::min(pixelHeight(), static_cast<int>(std::floor(rect.maxY() * scale_)));
  size_t passed = 0;
  // An empty or inverted rectangle skips the loops and counts 0.
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) passed += test(pixel(x, y)) ? 1 : 0;
  }
  return passed;
}

std::optional<std::pair<CGFloat, CGFloat>> WindowPicture::rowsWith(
    const CGRect& rect, const std::function<bool(const Pixel&)>& test) const {
  // Every pixel the rectangle touches.
  const int left = std::max(0, static_cast<int>(std::floor(rect.origin.x * scale_)));
  const int top = std::max(0, static_cast<int>(std::floor(rect.origin.y * scale_)));
  const int right = std::min(pixelWidth(), static_cast<int>(std::ceil(rect.maxX() * scale_)));
  const int bottom = std::min(pixelHeight(), static_cast<int>(std::ceil(rect.maxY() * scale_)));
  std::optional<std::pair<CGFloat, CGFloat>> rows;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (!test(pixel(x, y))) continue;
      // The first passing row fixes the top. Each later passing row moves the bottom to its lower
      // edge, so at scale 2 rows 20 and 31 give (10, 16). The break stops at a row's first hit.
      if (!rows) rows.emplace(y / scale_, y / scale_);
      rows->second = (y + 1) / scale_;
      break;
    }
  }
  return rows;
}

// Converting to a null view gives window coordinates; the size is the bounds' size as is.
CGRect WindowPicture::frameInWindow(const UIView& view) {
  const CGRect bounds = view.bounds();
  const CGPoint origin = view.convertPointToView(bounds.origin, nullptr);
  return {origin, bounds.size};
}

/*
 * Allocates pixel memory with each row padded to a multiple of 64 bytes and fills every pixel with
 * opaque black.
 */
#include "platform/ui/PixelBuffer.h"

#include <new>

namespace {
constexpr int kRowAlignment = 64;
constexpr uint32_t kOpaqueBlack = 0xff000000;
}  // namespace

PixelBuffer::PixelBuffer(int width, int height)
    : width_(width > 0 && height > 0 ? width : 0),
      height_(width > 0 && height > 0 ? height : 0),
      stride_((width_ * 4 + kRowAlignment - 1) / kRowAlignment * kRowAlignment) {
  const size_t size = static_cast<size_t>(stride_) * static_cast<size_t>(height_);
  // An empty buffer keeps a null pointer.
  if (size == 0) return;
  // aligned_alloc needs the size to be a multiple of the alignment, and the stride always is one.
  bytes_.reset(static_cast<uint8_t*>(std::aligned_alloc(kRowAlignment, size)));
  if (!bytes_) throw std::bad_alloc();
  for (int y = 0; y < height_; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(bytes_.get() + static_cast<size_t>(y) * static_cast<size_t>(stride_));
    for (int x = 0; x < width_; ++x) row[x] = kOpaqueBlack;
  }
}

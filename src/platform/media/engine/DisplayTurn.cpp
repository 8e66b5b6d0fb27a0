#include "platform/media/engine/DisplayTurn.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {
// The sign of a 16.16 entry, counting values near zero (rounding in the writer) as zero.
int signOf(int32_t value) {
  constexpr int32_t kNearZero = 1 << 12;
  if (std::abs(value) < kNearZero) return 0;
  return value > 0 ? 1 : -1;
}
}  // namespace

DisplayTurn DisplayTurn::fromMatrix(const int32_t* matrix) {
  if (!matrix) return {};
  const int a = signOf(matrix[0]), b = signOf(matrix[1]), c = signOf(matrix[3]), d = signOf(matrix[4]);
  // Only a matrix that moves each axis onto one axis is a quarter turn or a mirror.
  const bool straight = a != 0 && d != 0 && b == 0 && c == 0;
  const bool crossed = a == 0 && d == 0 && b != 0 && c != 0;
  if (!straight && !crossed) return {};
  return {a, b, c, d};
}

void DisplayTurn::apply(const uint8_t* source, int sourceStride, int width, int height, uint8_t* target,
                        int targetStride) const {
  if (isNone()) {
    for (int row = 0; row < height; ++row) {
      std::memcpy(target + static_cast<std::ptrdiff_t>(row) * targetStride, source + static_cast<std::ptrdiff_t>(row) * sourceStride,
                  static_cast<size_t>(width) * 4);
    }
    return;
  }
  // Shown (X, Y) = (a x + c y, b x + d y) moved by what makes it start at zero; each stored pixel
  // is written where it lands.
  const int shownW = shownWidth(width, height);
  const int shownH = shownHeight(width, height);
  const int originX = a_ < 0 || c_ < 0 ? shownW - 1 : 0;
  const int originY = b_ < 0 || d_ < 0 ? shownH - 1 : 0;
  const std::ptrdiff_t stepX = static_cast<std::ptrdiff_t>(a_) * 4 + static_cast<std::ptrdiff_t>(b_) * targetStride;
  const std::ptrdiff_t stepY = static_cast<std::ptrdiff_t>(c_) * 4 + static_cast<std::ptrdiff_t>(d_) * targetStride;
  for (int y = 0; y < height; ++y) {
    const auto* from = reinterpret_cast<const uint32_t*>(source + static_cast<std::ptrdiff_t>(y) * sourceStride);
    uint8_t* to = target + static_cast<std::ptrdiff_t>(originY) * targetStride + static_cast<std::ptrdiff_t>(originX) * 4 + y * stepY;
    for (int x = 0; x < width; ++x, to += stepX) std::memcpy(to, &from[x], 4);
  }
}

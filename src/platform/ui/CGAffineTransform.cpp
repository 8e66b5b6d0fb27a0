/*
 * Turns points and rectangles by the stored angle. Whole quarter turns take exact cosines and
 * sines from a table, so that turned frames stay whole.
 */
#include "platform/ui/CGAffineTransform.h"

#include <cmath>
#include <numbers>

CGAffineTransform::Turn CGAffineTransform::turn() const {
  // The library's cosine of a quarter turn is 6e-17, not 0: a frame of 30 x 105 would come back
  // a hair wider.
  const CGFloat quarters = rotation / (std::numbers::pi / 2);
  const CGFloat nearest = std::round(quarters);
  if (std::abs(quarters - nearest) < 1e-12) {
    constexpr Turn kQuarterTurns[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    // fmod keeps the sign. A turn of −1 quarter gives index −1, made 3 below: cosine 0, sine −1.
    const long index = static_cast<long>(std::fmod(nearest, 4.0));
    return kQuarterTurns[(index + 4) % 4];
  }
  return {std::cos(rotation), std::sin(rotation)};
}

CGPoint CGAffineTransform::apply(CGPoint point) const {
  if (isIdentity()) return point;
  const auto [cosine, sine] = turn();
  return {point.x * cosine - point.y * sine, point.x * sine + point.y * cosine};
}

CGRect CGAffineTransform::boundingBox(const CGRect& rect) const {
  if (isIdentity()) return rect;
  CGFloat left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  for (const CGPoint corner : {CGPoint{rect.minX(), rect.minY()}, CGPoint{rect.maxX(), rect.minY()},
                               CGPoint{rect.minX(), rect.maxY()}, CGPoint{rect.maxX(), rect.maxY()}}) {
    const CGPoint turned = apply(corner);
    left = std::min(left, turned.x);
    top = std::min(top, turned.y);
    right = std::max(right, turned.x);
    bottom = std::max(bottom, turned.y);
  }
  // A 30 × 105 rectangle at the origin, turned a quarter, maps (x, y) to (−y, x). That gives the
  // box (−105, 0, 105, 30).
  return CGRect::make(left, top, right - left, bottom - top);
}

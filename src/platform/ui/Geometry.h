/*
 * Plain value types for view geometry. A rectangle is an origin plus a size, and its edge, center,
 * hit-test, intersection and union helpers are all worked out from those two, so a zero or
 * negative size makes it empty rather than flipped.
 */
#pragma once

#include <algorithm>

// Points, sizes and rectangles of the view layer, in points (doubles, as on 64-bit phones).
using CGFloat = double;

struct CGPoint {
  CGFloat x = 0;
  CGFloat y = 0;
  bool operator==(const CGPoint&) const = default;
};

struct CGSize {
  CGFloat width = 0;
  CGFloat height = 0;
  bool operator==(const CGSize&) const = default;
};

struct CGRect {
  CGPoint origin;
  CGSize size;

  static CGRect make(CGFloat x, CGFloat y, CGFloat width, CGFloat height) { return {{x, y}, {width, height}}; }
  CGFloat minX() const { return origin.x; }
  CGFloat minY() const { return origin.y; }
  CGFloat maxX() const { return origin.x + size.width; }
  CGFloat maxY() const { return origin.y + size.height; }
  CGFloat midX() const { return origin.x + size.width / 2; }
  CGFloat midY() const { return origin.y + size.height / 2; }
  CGFloat width() const { return size.width; }
  CGFloat height() const { return size.height; }
  bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
  // Half-open on the far edges, as hit-testing has it.
  bool contains(CGPoint point) const {
    // For make(0, 0, 10, 10), the points (0, 0) and (9.5, 9.5) are inside but (10, 5) is not.
    return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
  }
  // The overlap of two rectangles: make(0, 0, 10, 10) with make(5, 5, 10, 10) gives make(5, 5, 5,
  // 5).
  CGRect intersection(const CGRect& other) const {
    const CGFloat left = std::max(minX(), other.minX());
    const CGFloat top = std::max(minY(), other.minY());
    const CGFloat right = std::min(maxX(), other.maxX());
    const CGFloat bottom = std::min(maxY(), other.maxY());
    // Rectangles that only touch, or do not meet, give the default all-zero rectangle, which
    // isEmpty() reports as empty.
    if (right <= left || bottom <= top) return {};
    return make(left, top, right - left, bottom - top);
  }
  // The smallest rectangle holding both; an empty one adds nothing.
  CGRect unionWith(const CGRect& other) const {
    if (other.isEmpty()) return *this;
    if (isEmpty()) return other;
    const CGFloat left = std::min(minX(), other.minX());
    const CGFloat top = std::min(minY(), other.minY());
    return make(left, top, std::max(maxX(), other.maxX()) - left, std::max(maxY(), other.maxY()) - top);
  }
  // Edges are compared inclusively, unlike contains(), so a rectangle contains itself and also an
  // empty rectangle lying on its far corner.
  bool containsRect(const CGRect& other) const {
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() && other.maxY() <= maxY();
  }
  bool operator==(const CGRect&) const = default;
};

struct UIEdgeInsets {
  CGFloat top = 0;
  CGFloat left = 0;
  CGFloat bottom = 0;
  CGFloat right = 0;
  bool operator==(const UIEdgeInsets&) const = default;
};

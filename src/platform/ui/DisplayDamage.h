#pragma once

#include <cstddef>
#include <vector>

#include "platform/ui/Geometry.h"

// The parts of a window that changed since its picture was last painted, in the window's points
// (its top-left corner at the origin), cut to the window's area. It stays small whatever changes:
// a rectangle inside one already held adds nothing, and past kMaxRects they become their bounding
// box. Once the rectangles add up to most of the area it is whole, which a painter paints at once
// rather than piece by piece.
class DisplayDamage {
 public:
  static constexpr size_t kMaxRects = 16;
  // The share of the window's area that makes a damage whole.
  static constexpr double kWholeShare = 0.85;

  // The rectangle, cut to the area (the window's bounds at its origin).
  void add(const CGRect& rect, const CGSize& area);
  void addWhole();
  void clear();

  bool isWhole() const { return whole_; }
  bool isEmpty() const { return !whole_ && rects_.empty(); }
  // What changed, while not whole.
  const std::vector<CGRect>& rects() const { return rects_; }

 private:
  std::vector<CGRect> rects_;
  bool whole_ = false;
};

#pragma once

#include <cstdint>

// How a recording's display matrix says its pictures are to be turned before they are shown: a
// quarter turn either way, a half turn, and mirror images of those. Angles other than quarter turns
// are not turned. As the matrix maps a stored pixel (x, y), y down, to a shown one (a x + c y,
// b x + d y), moved into the picture; each of a, b, c, d is -1, 0 or 1.
class DisplayTurn {
 public:
  DisplayTurn() = default;
  // From the nine 16.16 and 2.30 fixed-point numbers of the matrix; null: no turn.
  static DisplayTurn fromMatrix(const int32_t* matrix);

  bool isNone() const { return a_ == 1 && b_ == 0 && c_ == 0 && d_ == 1; }
  // A quarter turn: the shown picture's width is the stored one's height.
  bool swapsSides() const { return a_ == 0; }
  int shownWidth(int width, int height) const { return swapsSides() ? height : width; }
  int shownHeight(int width, int height) const { return swapsSides() ? width : height; }

  // Writes the 32-bit pixels of a stored picture, `width` by `height`, turned into the target, whose
  // rows are `targetStride` bytes apart.
  void apply(const uint8_t* source, int sourceStride, int width, int height, uint8_t* target, int targetStride) const;

  bool operator==(const DisplayTurn&) const = default;

 private:
  DisplayTurn(int a, int b, int c, int d) : a_(a), b_(b), c_(c), d_(d) {}

  int a_ = 1, b_ = 0, c_ = 0, d_ = 1;
};

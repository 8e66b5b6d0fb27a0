#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/UIColor.h"

class Canvas;

// The busy mark that spinners, the progress overlay and the refresh header share: twelve spokes
// round the centre of a square, fading from the leading one, in one colour.
class SpinnerGlyph {
 public:
  // Fits the glyph into the largest square centred in the rectangle.
  static void draw(Canvas& canvas, const CGRect& rect, const UIColor& color);
};

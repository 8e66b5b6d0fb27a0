#pragma once

#include "platform/ui/Geometry.h"

// The views' transform. Only rotations are used by the app, so only the angle is kept (radians,
// turning from +x towards +y: clockwise on a screen whose y runs down). A view turns about its
// centre (see UIView). Quarter turns map points and sizes exactly, with no rounding left over, so
// that a view turned by one keeps whole frames.
struct CGAffineTransform {
  CGFloat rotation = 0;

  static CGAffineTransform identity() { return {}; }
  static CGAffineTransform makeRotation(CGFloat angle) { return {angle}; }
  bool isIdentity() const { return rotation == 0; }
  bool operator==(const CGAffineTransform&) const = default;

  CGAffineTransform inverted() const { return {-rotation}; }
  // The point (a vector from the centre of turning) turned.
  CGPoint apply(CGPoint point) const;
  // The box around the rectangle's four corners turned about the origin.
  CGRect boundingBox(const CGRect& rect) const;

 private:
  struct Turn {
    CGFloat cosine;
    CGFloat sine;
  };
  Turn turn() const;
};

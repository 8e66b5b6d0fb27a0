#pragma once

#include "platform/ui/Geometry.h"

// The views' transform. Only rotations are used by the app, so only the angle is kept (radians);
// it is recorded and does not change frames or hit-testing.
struct CGAffineTransform {
  CGFloat rotation = 0;

  static CGAffineTransform identity() { return {}; }
  static CGAffineTransform makeRotation(CGFloat angle) { return {angle}; }
  bool isIdentity() const { return rotation == 0; }
  bool operator==(const CGAffineTransform&) const = default;
};

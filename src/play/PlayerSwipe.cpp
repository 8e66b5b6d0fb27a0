/*
 * Turns successive touch points into volume or position steps, fixing the swipe's kind at its
 * first real move and keeping it until end() resets it to None.
 */
#include "play/PlayerSwipe.h"

#include <cmath>

PlayerSwipe::Step PlayerSwipe::move(CGPoint point) {
  Step step;
  if (point.x == last_.x && point.y == last_.y) return step;
  // last_ at (0,0) means begin() just ran, so this point only becomes the start; a touch at
  // exactly (0,0) is taken the same way.
  if (last_.x == 0 && last_.y == 0) {
    last_ = point;
    return step;
  }
  const double dx = point.x - last_.x;
  const double dy = point.y - last_.y;
  last_ = point;
  if (kind_ == Kind::None) {
    // Ties go to volume: dx 3 and dy 3 pick Volume.
    kind_ = std::abs(dx) <= std::abs(dy) ? Kind::Volume : Kind::Position;
    step.positionBegan = kind_ == Kind::Position;
  }
  if (kind_ == Kind::Volume) {
    // A move straight sideways counts as up.
    step.volumeChange = dy > 0 ? -kVolumeStep : kVolumeStep;
  } else if (std::abs(dx) > std::abs(dy)) {
    // Uses only dx, and only on moves more sideways than vertical: dx -40 gives -0.002 of the
    // slider.
    step.progressChange = (dx > 0 ? 1 : -1) * std::abs(dx) * kProgressPerPoint;
  }
  return step;
}

PlayerSwipe::Kind PlayerSwipe::end() {
  const Kind ended = kind_;
  kind_ = Kind::None;
  return ended;
}

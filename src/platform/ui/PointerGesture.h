#pragma once

#include <optional>

#include "platform/ui/Geometry.h"
#include "platform/ui/TouchScreen.h"

// What a pointer's first button did at a point of the window, in points, at a time in seconds
// (any clock, as long as one finger's events share it).
struct PointerEvent {
  enum class Phase { Press, Move, Release };
  Phase phase;
  CGPoint point;
  double seconds;
};

// One finger of a pointer on a TouchScreen: a release that stayed near its press is a tap at the
// press point; one that strayed further, at any time while down, is a drag from the press point to
// the release point over the time the finger was down, so a scroll view is left at the finger's
// speed. Main thread only.
class PointerGesture {
 public:
  // How far a finger may wander and still tap, in points: a mouse or a fingertip shakes a little.
  static constexpr CGFloat kTapSlop = 6;
  // A drag's shortest time: a press and release in one instant would leave at an endless speed.
  static constexpr double kShortestDrag = 0.05;

  // The touch a release made, or why it made none; nothing for a press or a move, and a move or
  // release without a press before it is ignored.
  TouchScreen::Failure handle(const PointerEvent& event, TouchScreen& screen);

 private:
  bool strays(CGPoint point) const;

  std::optional<PointerEvent> press_;
  bool strayed_ = false;
};

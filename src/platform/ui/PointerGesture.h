#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/TouchScreen.h"

// What a pointer did at a point of the window, in points, at a time in seconds (any clock, as long
// as one finger's events share it): its first button went down, moved or came up, or its wheel
// turned by the delta (points the content moves by, in content-offset terms: down is positive).
struct PointerEvent {
  enum class Phase { Press, Move, Release, Scroll };
  Phase phase;
  CGPoint point;
  double seconds;
  CGPoint delta{};
};

// One finger of a pointer on a TouchScreen. A release that stayed near its press is a tap at the
// press point. Once the finger strays further it drags: what it went down on follows each move as
// it happens, and the release leaves it at the finger's speed over its last moves. A wheel scrolls
// what is under the pointer. Main thread only.
class PointerGesture {
 public:
  // How far a finger may wander and still tap, in points: a mouse or a fingertip shakes a little.
  static constexpr CGFloat kTapSlop = 6;
  // A drag's shortest time: a press and release in one instant would leave at an endless speed.
  static constexpr double kShortestDrag = 0.05;
  // The speed a drag leaves at is the finger's over about this last stretch of time, so that a
  // finger that stopped before it lifted leaves the content at rest.
  static constexpr double kSpeedWindow = 0.1;

  // The touch a release made or a wheel's turn, or why it made none; nothing for a press or a
  // move, and a move or release without a press before it is ignored.
  TouchScreen::Failure handle(const PointerEvent& event, TouchScreen& screen);

 private:
  TouchScreen::Failure release(const PointerEvent& event, TouchScreen& screen);
  // The finger's velocity at the release, in points a second.
  CGPoint velocityAt(const PointerEvent& release) const;

  std::optional<PointerEvent> press_;
  bool dragging_ = false;
  // What follows a drag; null while none runs or when nothing took it (see dragFailure_).
  std::unique_ptr<FingerDrag> finger_;
  TouchScreen::Failure dragFailure_;
  // The press and the moves since, the oldest dropped once a newer one covers the speed window.
  std::vector<PointerEvent> trail_;
};

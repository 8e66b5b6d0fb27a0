#pragma once

#include <optional>

#include "platform/ui/Geometry.h"

// A finger moving on the player screen. The first move of a touch only sets its start; the first
// real move decides the kind once: vertical (or diagonal) changes the volume, horizontal the
// position. A slider drag counts as a position gesture too.
class PlayerSwipe {
 public:
  enum class Kind { None = 0, Volume = 1, Position = 3 };
  static constexpr double kVolumeStep = 0.02;           // per move, however long
  static constexpr double kProgressPerPoint = 0.00005;  // of the slider, per point sideways

  // What one move asks of the screen.
  struct Step {
    bool positionBegan = false;  // the seek overlay is to be shown
    double volumeChange = 0;
    double progressChange = 0;
  };

  Kind kind() const { return kind_; }
  void setKind(Kind kind) { kind_ = kind; }
  void begin() { last_ = {0, 0}; }
  Step move(CGPoint point);
  // The kind the touch had; the swipe is over.
  Kind end();

 private:
  Kind kind_ = Kind::None;
  CGPoint last_{0, 0};
};

#pragma once

#include "platform/ui/Geometry.h"

// A view whose content follows a finger itself, past the view tree's controls, recognisers and
// scroll views (a web view's page). A tap or a drag that reaches such a view goes to it whole, in
// its bounds' coordinates, once the finger is lifted.
class FingerInput {
 public:
  virtual ~FingerInput() = default;

  virtual void fingerTapped(CGPoint point) = 0;
  virtual void fingerDragged(CGPoint from, CGPoint to) = 0;
};

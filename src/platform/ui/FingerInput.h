#pragma once

#include "platform/ui/Geometry.h"

// A view whose content follows a finger itself, past the view tree's controls, recognisers and
// scroll views (a web view's page). A tap that reaches such a view goes to it whole once the finger
// is lifted; a drag goes to it step by step as the finger moves; both in its bounds' coordinates.
class FingerInput {
 public:
  virtual ~FingerInput() = default;

  virtual void fingerTapped(CGPoint point) = 0;
  virtual void fingerDragged(CGPoint from, CGPoint to) = 0;
};

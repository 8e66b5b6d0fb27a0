#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlertButtons.h"
#include "platform/ui/Geometry.h"

class Canvas;

// What the alert stack needs of a shown alert or action sheet: its buttons, and the answer of a
// person who tapped one of them, and its drawing.
class AlertPresentation {
 public:
  virtual ~AlertPresentation() = default;
  virtual const AlertButtons& buttons() const = 0;
  virtual const std::string& title() const = 0;
  // Draws the presentation in front of a screen of that size, which the caller has dimmed.
  virtual void draw(Canvas& canvas, const CGSize& screen) const = 0;

  // Where a button lies on a screen of that size, as drawn: a finger's tap answers the button it lands on.
  struct ButtonPlace {
    long index = -1;
    CGRect rect;
  };
  virtual std::vector<ButtonPlace> buttonPlaces(const CGSize& screen) const = 0;

 protected:
  friend class AlertStack;
  // Called once, after the stack has taken the presentation off.
  virtual void deliverAnswer(long buttonIndex) = 0;
};

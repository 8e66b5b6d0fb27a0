#pragma once

#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIFont.h"

class Canvas;

// What alerts and action sheets draw alike: their light panels, and button rows, each under a
// hairline, with the title centred in the system's blue (or the colour given).
class AlertPanelDrawing {
 public:
  static constexpr CGFloat kCornerRadius = 12;

  static UIColor panelColor() { return UIColor::colorWithWhite(0.97, 1); }
  static UIColor buttonColor() { return UIColor::colorWithRed(0, 122 / 255.0, 1, 1); }
  static UIColor destructiveColor() { return UIColor::colorWithRed(1, 59 / 255.0, 48 / 255.0, 1); }

  static void panel(Canvas& canvas, const CGRect& rect);
  // The light grey line between buttons, filling the (thin) rectangle.
  static void hairline(Canvas& canvas, const CGRect& rect);
  static void buttonRow(Canvas& canvas, const CGRect& rect, const std::string& title, const UIFont& font,
                        const UIColor& color = buttonColor());
  // The text cut into the lines that fit the width, by characters as the measured metric has them
  // (a line break starts a new line); at least one line.
  static std::vector<std::string> wrappedLines(const std::string& text, const UIFont& font, CGFloat width);
  // One line of text centred in the rectangle: every text of the panels goes through here.
  static void centredLine(Canvas& canvas, const std::string& text, const CGRect& rect, const UIFont& font,
                          const UIColor& color);
};

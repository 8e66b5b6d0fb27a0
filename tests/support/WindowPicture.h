#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/ui/Geometry.h"
#include "platform/ui/render/WindowPainter.h"

class UIView;
class UIWindow;

// A window painted by WindowPainter into memory, read back pixel by pixel, for tests that look at
// what is drawn rather than at the code that draws it.
class WindowPicture {
 public:
  struct Pixel {
    int red = 0, green = 0, blue = 0, alpha = 0;
    // Each channel within the tolerance of the colour's bytes.
    bool near(int r, int g, int b, int tolerance = 8) const;
    // Text in the app's greys and black draws at most this bright.
    bool isDark() const { return alpha > 0 && red < 140 && green < 140 && blue < 140; }
  };

  explicit WindowPicture(const std::shared_ptr<const UIWindow>& window, double scale = 2);

  int pixelWidth() const;
  int pixelHeight() const;
  // The pixel under a point of the window (straight, not premultiplied, colour).
  Pixel at(CGPoint point) const;
  // The pixels inside a rectangle of the window that pass the test.
  size_t count(const CGRect& rect, const std::function<bool(const Pixel&)>& test) const;
  // The rows of the rectangle, in window points, from the top of the first that holds a pixel
  // passing the test to the bottom of the last; nothing when no pixel passes.
  std::optional<std::pair<CGFloat, CGFloat>> rowsWith(const CGRect& rect,
                                                      const std::function<bool(const Pixel&)>& test) const;
  // The view's frame in window coordinates.
  static CGRect frameInWindow(const UIView& view);

 private:
  Pixel pixel(int x, int y) const;

  WindowSurface surface_;
  double scale_;
};

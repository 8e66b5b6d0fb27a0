#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
class UIWindow;

// A rectangle of whole pixels of a window's picture.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

// A window's picture: a Cairo ARGB32 image surface of the window's size in pixels, with the scale
// as its device scale, so that drawing it at the origin of a context in points fits it.
using WindowSurface = std::shared_ptr<cairo_surface_t>;

// Draws a window's view tree with Cairo as the screen shows it: back to front, each view in its
// superview's coordinates moved by the superview's scroll offset, hidden views and their subtrees
// left out, alpha applied to a whole subtree, a turned view drawn in its bounds turned about its
// centre. A view's layer casts its shadow (see LayerShadow) and gives its background (with the
// layer's rounded corners, a pattern colour tiled), its sublayers (each with what its
// drawInContext records, replayed; hidden ones left out, faded ones faded) and its border, drawn
// inside its edge over the subviews; a view that clips to its bounds clips its subviews to the
// rounded corners. The newest alert or action sheet, which the phone shows in front of every
// window, is drawn last over the window dimmed.
// A region of the picture can be painted alone: what lies outside it is left as it was, and what
// is inside comes out as a whole paint would draw it; views wholly outside it are not drawn.
// Painting reads the tree and changes nothing in it. Main thread only.
class WindowPainter {
 public:
  // The phone's screen has two pixels to a point.
  static constexpr double kDefaultScale = 2;

  explicit WindowPainter(std::shared_ptr<const UIWindow> window, double scale = kDefaultScale);

  // The window's size in pixels at this painter's scale.
  CGSize pixelSize() const;
  // Rectangles of window points as whole pixels at this scale, rounded out and cut to the
  // picture; what is left empty is dropped.
  std::vector<PixelRect> pixelRegion(const std::vector<CGRect>& points) const;

  // Paints the window's pixels inside the region into the context, whose origin is the window's
  // top-left pixel: the region is cleared first, and nothing outside it is touched.
  void paint(cairo_t* context, const std::vector<PixelRect>& region) const;
  // Paints the whole window.
  void paint(cairo_t* context) const;

  // A new picture of the whole window.
  WindowSurface paintSurface() const;
  // A new picture: a copy of the previous one (only read) with the region painted again; the
  // whole window when the previous one is missing or of another size. Neither call writes to a
  // picture once it has returned it, so another thread may read that freely. Both give null when
  // Cairo cannot make the picture (a side past its limit, or no memory).
  WindowSurface paintSurface(const WindowSurface& previous, const std::vector<PixelRect>& region) const;

  // Writes the window as a PNG of pixelSize(); false, with the reason in error, when the picture
  // cannot be made or the file cannot be written.
  bool writePng(const std::string& path, std::string& error) const;

 private:
  // Null when Cairo cannot make it.
  static WindowSurface newSurface(int width, int height);
  WindowSurface paintInto(WindowSurface surface, const std::vector<PixelRect>& region) const;
  void paintAlert(cairo_t* context) const;

  std::shared_ptr<const UIWindow> window_;
  double scale_;
};

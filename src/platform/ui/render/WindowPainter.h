#pragma once

#include <memory>
#include <string>

#include "platform/ui/Geometry.h"

typedef struct _cairo cairo_t;
class UIWindow;

// Draws a window's view tree with Cairo as the screen shows it: back to front, each view in its
// superview's coordinates moved by the superview's scroll offset, hidden views and their subtrees
// left out, alpha applied to a whole subtree, a turned view turned about its centre. A view's layer
// casts its shadow (see LayerShadow) and gives its background (with the layer's rounded corners, a
// pattern colour tiled), its sublayers (each with what its drawInContext records, replayed) and its
// border, drawn inside its edge over the subviews; a view that clips to its bounds clips its
// subviews to the rounded corners.
// The newest alert or action sheet, which the phone shows in front of every window, is drawn last
// over the window dimmed.
// Painting reads the tree and changes nothing in it. Main thread only.
class WindowPainter {
 public:
  // The phone's screen has two pixels to a point.
  static constexpr double kDefaultScale = 2;

  explicit WindowPainter(std::shared_ptr<const UIWindow> window, double scale = kDefaultScale);

  // The window's size in pixels at this painter's scale.
  CGSize pixelSize() const;
  // Paints the whole window into the context, whose origin is the window's top-left pixel.
  void paint(cairo_t* context) const;
  // Writes the window as a PNG of pixelSize(); false, with the reason in error, when the file
  // cannot be written.
  bool writePng(const std::string& path, std::string& error) const;

 private:
  void paintAlert(cairo_t* context) const;

  std::shared_ptr<const UIWindow> window_;
  double scale_;
};

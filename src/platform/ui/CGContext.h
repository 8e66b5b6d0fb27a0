#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/PixelBuffer.h"
#include "platform/ui/UIColor.h"

// A drawing context that paints nothing: it records what a layer drew, so tests read the shapes.
// Pictures drawn are kept apart from the paths and painted before them. Each fill or stroke takes the current path with the colours and line width set at that moment,
// then starts a new path, as drawing a path does.
class CGContext {
 public:
  enum class Mode { Fill, Stroke };

  // `scale`: how many pixels of what the drawing is painted into a point covers.
  explicit CGContext(CGFloat scale = 1) : scale_(scale) {}
  CGFloat scale() const { return scale_; }

  struct Subpath {
    std::vector<CGPoint> points;
    bool closed = false;
  };

  // One path painted.
  struct DrawnPath {
    Mode mode = Mode::Fill;
    std::vector<Subpath> subpaths;
    UIColor fillColor = UIColor::clearColor();
    UIColor strokeColor = UIColor::clearColor();
    CGFloat lineWidth = 1;
  };

  void setStrokeColorWithColor(const UIColor& color) { strokeColor_ = color; }
  void setFillColorWithColor(const UIColor& color) { fillColor_ = color; }
  void setLineWidth(CGFloat width) { lineWidth_ = width; }
  void moveToPoint(CGFloat x, CGFloat y);
  // Without a current point it starts a subpath there, as moveToPoint would; after closePath it
  // starts a new subpath at the closed one's first point.
  void addLineToPoint(CGFloat x, CGFloat y);
  void closePath();
  // Both paint and clear the current path; with no path they record nothing.
  void fillPath() { paint(Mode::Fill); }
  void strokePath() { paint(Mode::Stroke); }

  // A picture of pixels scaled to fill the rectangle.
  struct DrawnPicture {
    CGRect rect;
    std::shared_ptr<const PixelBuffer> pixels;
  };

  const std::vector<DrawnPath>& drawnPaths() const { return drawn_; }
  // An empty or null picture is not recorded.
  void drawPicture(const CGRect& rect, std::shared_ptr<const PixelBuffer> pixels);
  const std::vector<DrawnPicture>& drawnPictures() const { return pictures_; }

 private:
  void paint(Mode mode);

  CGFloat scale_;
  UIColor strokeColor_ = UIColor::colorWithRed(0, 0, 0, 1);
  UIColor fillColor_ = UIColor::colorWithRed(0, 0, 0, 1);
  CGFloat lineWidth_ = 1;
  std::vector<Subpath> path_;
  std::vector<DrawnPath> drawn_;
  std::vector<DrawnPicture> pictures_;
};

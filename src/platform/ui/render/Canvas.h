#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/CGContext.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/render/TextLayout.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
class UIImage;

// What a view draws with: a Cairo context in the view's bounds coordinates, in points. The painter
// hands each view one with the view's transform, clip and opacity already set, and restores the
// context after the view's draw; a view may change its state freely meanwhile.
class Canvas {
 public:
  explicit Canvas(cairo_t* context) : context_(context) {}

  void fillRect(const CGRect& rect, const UIColor& color);
  // A pattern colour tiles its image from the canvas's origin, at the image's scale. A radius of
  // zero or less draws square corners; a radius over half the shorter side is cut to it.
  void fillRoundedRect(const CGRect& rect, CGFloat radius, const UIColor& color);
  // The line is centred on the rectangle's edge, as a layer's border is drawn inside after inset
  // by half its width by the caller when it wants it inside.
  void strokeRoundedRect(const CGRect& rect, CGFloat radius, CGFloat lineWidth, const UIColor& color);
  // The image's pixels scaled to fill the rectangle; a resizable image keeps its caps and stretches
  // its middle. With a tint, the image's opacity in the tint colour, as a template image draws.
  // An image without pixels draws nothing.
  void drawImage(const UIImage& image, const CGRect& rect, const std::optional<UIColor>& tint = std::nullopt);
  // An image surface's pixels (at a device scale of 1) scaled to fill the rectangle.
  void drawSurface(cairo_surface_t* surface, const CGRect& rect);
  // How many pixels of the target a point of the canvas covers (along its longer axis, for a turned
  // or stretched view).
  double pixelScale() const;
  // Text in the font and colour laid out in the rectangle by the style (by default one line from
  // the left edge), the lines centred on the rectangle's height and cut at its edges.
  void drawText(std::string_view text, const CGRect& rect, const UIFont& font, const UIColor& color,
                const TextBoxStyle& style = {});

  // What a layer drew into a recording context, in the canvas's coordinates.
  void drawPaths(const std::vector<CGContext::DrawnPath>& paths);
  // The pictures a layer drew, each scaled to its rectangle; the pixels are read in place.
  void drawPictures(const std::vector<CGContext::DrawnPicture>& pictures);
  // Later drawing is cut to the rounded rectangle, until the painter restores the context.
  void clipToRoundedRect(const CGRect& rect, CGFloat radius);
  // The ellipse inscribed in the rectangle.
  void fillEllipse(const CGRect& rect, const UIColor& color);
  // A straight line with round ends, which a glyph's strokes need.
  void strokeLine(const CGPoint& from, const CGPoint& to, CGFloat lineWidth, const UIColor& color);
  // drawText's line centred across the rectangle; a line wider than it starts at its left.
  void drawCenteredText(const std::string& text, const CGRect& rect, const UIFont& font, const UIColor& color);

  // For what the calls above do not cover.
  cairo_t* cairo() const { return context_; }

 private:
  // The part of the surface in pixels, scaled to the target in points.
  void drawImagePart(cairo_surface_t* surface, const CGRect& source, const CGRect& target,
                     const std::optional<UIColor>& tint);
  void roundedRectPath(const CGRect& rect, CGFloat radius);
  void setColor(const UIColor& color);

  cairo_t* context_;
};

/*
 * Turns the UI's shapes, images, text and recorded paths into Cairo calls in points on a borrowed
 * cairo_t. setColor sets either a solid source or a repeating pattern built from a colour's image;
 * surfaceOf converts a bitmap into a Cairo ARGB surface; every image draw ends in drawImagePart,
 * which maps a pixel rectangle onto a target rectangle. Fills build the path, then set the source,
 * then fill. Calls that change the transform, clip or line cap wrap it in save and restore, except
 * clipToRoundedRect, whose clip stays on purpose.
 */
#include "platform/ui/render/Canvas.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/ui/NSStringDrawing.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/render/TextLayout.h"

namespace {

using SurfacePointer = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Cairo keeps premultiplied native-endian ARGB; a bitmap holds straight RGBA bytes. Null when Cairo
// cannot hold the bitmap (a side past its limit, or no memory): a failed surface has no pixels to write.
SurfacePointer surfaceOf(const Bitmap& bitmap) {
  SurfacePointer surface(nullptr, cairo_surface_destroy);
  // The size limit is checked before the dimensions are narrowed to int.
  if (!Bitmap::fitsPixelLimit(bitmap.width(), bitmap.height())) return surface;
  const int width = static_cast<int>(bitmap.width());
  const int height = static_cast<int>(bitmap.height());
  surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  // A failed create returns an error surface rather than null; it is dropped here so callers only
  // need a null check.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    surface.reset();
    return surface;
  }
  // Cairo needs a flush before its pixels are written directly and mark_dirty after.
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  const auto& rgba = bitmap.rgba();
  for (int y = 0; y < height; ++y) {
    // Rows are addressed by stride, which may exceed width * 4.
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const size_t at = (static_cast<size_t>(y) * bitmap.width() + static_cast<size_t>(x)) * 4;
      const uint32_t alpha = rgba[at + 3];
      // Rounds to nearest: channel 200 at alpha 100 gives (20000 + 127) / 255 = 78.
      const auto premultiplied = [alpha](uint32_t channel) { return (channel * alpha + 127) / 255; };
      // Packed as a native-endian word with alpha in the top byte, which is ARGB32's layout on
      // either byte order.
      row[x] = alpha << 24 | premultiplied(rgba[at]) << 16 | premultiplied(rgba[at + 1]) << 8 |
               premultiplied(rgba[at + 2]);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

}  // namespace

void Canvas::setColor(const UIColor& color) {
  const auto& image = color.patternImage();
  // With no usable pattern image the colour is a plain RGBA source.
  if (!image || !image->bitmap() || image->bitmap()->isEmpty()) {
    cairo_set_source_rgba(context_, color.red(), color.green(), color.blue(), color.alpha());
    return;
  }
  const SurfacePointer surface = surfaceOf(*image->bitmap());
  if (!surface) {
    // Pixels Cairo cannot hold tile nothing.
    cairo_set_source_rgba(context_, 0, 0, 0, 0);
    return;
  }
  // The pattern takes its own reference to the surface, and the context takes one to the pattern,
  // so both local releases are fine.
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface.get());
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  // Tiles meet without a blur between them.
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_matrix_t toPixels;
  // The pattern matrix maps user space to pattern space, so one point covers scale pixels: a
  // 20-pixel tile at scale 2 repeats every 10 points.
  cairo_matrix_init_scale(&toPixels, image->scale(), image->scale());
  cairo_pattern_set_matrix(pattern, &toPixels);
  cairo_set_source(context_, pattern);
  cairo_pattern_destroy(pattern);
}

void Canvas::clipToRoundedRect(const CGRect& rect, CGFloat radius) {
  roundedRectPath(rect, radius);
  cairo_clip(context_);
}

void Canvas::drawPictures(const std::vector<CGContext::DrawnPicture>& pictures) {
  for (const auto& picture : pictures) {
    const PixelBuffer& pixels = *picture.pixels;
    // Cairo only reads a surface made on the pixels; the buffer outlives it.
    const SurfacePointer surface(
        cairo_image_surface_create_for_data(const_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32,
                                            pixels.width(), pixels.height(), pixels.stride()),
        cairo_surface_destroy);
    // A surface Cairo cannot make over these pixels is skipped.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) continue;
    drawImagePart(surface.get(), CGRect::make(0, 0, pixels.width(), pixels.height()), picture.rect, std::nullopt);
  }
}

void Canvas::drawPaths(const std::vector<CGContext::DrawnPath>& paths) {
  for (const auto& path : paths) {
    // Clears any leftover path so each recorded path is filled or stroked alone.
    cairo_new_path(context_);
    for (const auto& subpath : path.subpaths) {
      if (subpath.points.empty()) continue;
      cairo_move_to(context_, subpath.points.front().x, subpath.points.front().y);
      for (size_t at = 1; at < subpath.points.size(); ++at)
        cairo_line_to(context_, subpath.points[at].x, subpath.points[at].y);
      if (subpath.closed) cairo_close_path(context_);
    }
    if (path.mode == CGContext::Mode::Fill) {
      setColor(path.fillColor);
      cairo_fill(context_);
    } else {
      setColor(path.strokeColor);
      cairo_set_line_width(context_, path.lineWidth);
      cairo_stroke(context_);
    }
  }
}

void Canvas::roundedRectPath(const CGRect& rect, CGFloat radius) {
  // The radius is held to half the shorter side: 40 by 10 with radius 12 gives 5. Zero, a negative
  // radius, or a negative side gives a plain rectangle.
  radius = std::min(radius, std::min(rect.width(), rect.height()) / 2);
  if (radius <= 0) {
    cairo_rectangle(context_, rect.origin.x, rect.origin.y, rect.width(), rect.height());
    return;
  }
  const double left = rect.origin.x, top = rect.origin.y, right = rect.maxX(), bottom = rect.maxY();
  // A new sub-path keeps a line from being drawn from the current point to the first arc.
  cairo_new_sub_path(context_);
  cairo_arc(context_, right - radius, top + radius, radius, -M_PI / 2, 0);
  cairo_arc(context_, right - radius, bottom - radius, radius, 0, M_PI / 2);
  cairo_arc(context_, left + radius, bottom - radius, radius, M_PI / 2, M_PI);
  cairo_arc(context_, left + radius, top + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(context_);
}

void Canvas::fillRect(const CGRect& rect, const UIColor& color) { fillRoundedRect(rect, 0, color); }

void Canvas::fillRoundedRect(const CGRect& rect, CGFloat radius, const UIColor& color) {
  roundedRectPath(rect, radius);
  setColor(color);
  cairo_fill(context_);
}

void Canvas::strokeRoundedRect(const CGRect& rect, CGFloat radius, CGFloat lineWidth, const UIColor& color) {
  if (lineWidth <= 0) return;
  roundedRectPath(rect, radius);
  setColor(color);
  cairo_set_line_width(context_, lineWidth);
  cairo_stroke(context_);
}

void Canvas::drawImagePart(cairo_surface_t* surface, const CGRect& source, const CGRect& target,
                           const std::optional<UIColor>& tint) {
  // Empty rectangles draw nothing, which also keeps the scale below from dividing by zero.
  if (source.width() <= 0 || source.height() <= 0 || target.width() <= 0 || target.height() <= 0) return;
  cairo_save(context_);
  cairo_rectangle(context_, target.origin.x, target.origin.y, target.width(), target.height());
  cairo_clip(context_);
  // After the translate and scale, user space is the source's pixel space placed at the target's
  // origin; the pattern matrix then offsets by the source's origin. Source (10, 0, 20, 20) onto
  // target (0, 0, 40, 40) scales by 2 and puts pixel column 10 at x 0.
  cairo_translate(context_, target.origin.x, target.origin.y);
  cairo_scale(context_, target.width() / source.width(), target.height() / source.height());
  cairo_pattern_t* pixels = cairo_pattern_create_for_surface(surface);
  // Padded, so that scaling up does not fade the edges into nothing.
  cairo_pattern_set_extend(pixels, CAIRO_EXTEND_PAD);
  cairo_matrix_t placed;
  cairo_matrix_init_translate(&placed, source.origin.x, source.origin.y);
  cairo_pattern_set_matrix(pixels, &placed);
  if (tint) {
    setColor(*tint);
    // A tint paints the tint colour through the pixels' alpha.
    cairo_mask(context_, pixels);
  } else {
    cairo_set_source(context_, pixels);
    cairo_paint(context_);
  }
  cairo_pattern_destroy(pixels);
  cairo_restore(context_);
}

void Canvas::drawSurface(cairo_surface_t* surface, const CGRect& rect) {
  // Width and height can be read only from an image surface.
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return;
  drawImagePart(surface,
                CGRect::make(0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)), rect,
                std::nullopt);
}

double Canvas::pixelScale() const {
  double acrossX = 1, acrossY = 0, downX = 0, downY = 1;
  // Maps the unit vectors along x and y to device space and keeps the longer one: a scale of 3 by
  // 1 gives 3, and a scale of 2 turned 90 degrees gives 2.
  cairo_user_to_device_distance(context_, &acrossX, &acrossY);
  cairo_user_to_device_distance(context_, &downX, &downY);
  return std::max(std::hypot(acrossX, acrossY), std::hypot(downX, downY));
}

void Canvas::drawImage(const UIImage& image, const CGRect& rect, const std::optional<UIColor>& tint) {
  const auto& bitmap = image.bitmap();
  if (!bitmap || bitmap->isEmpty() || rect.width() <= 0 || rect.height() <= 0) return;
  const SurfacePointer surface = surfaceOf(*bitmap);
  if (!surface) return;
  const auto pixelsWide = static_cast<CGFloat>(bitmap->width()), pixelsHigh = static_cast<CGFloat>(bitmap->height());
  const auto caps = image.capInsets();
  if (!caps) {
    drawImagePart(surface.get(), CGRect::make(0, 0, pixelsWide, pixelsHigh), rect, tint);
    return;
  }
  // The caps keep their size; the middle stretches across what is left, in both directions.
  const CGFloat scale = image.scale();
  // Caps are in points and scaled to pixels. A 60-pixel image at scale 2 with 10-point caps has
  // source columns 0, 20, 40, 60; into a 100-point rect at x 0, target columns are 0, 10, 90, 100,
  // so 20 middle pixels fill 80 points.
  const CGFloat sourceX[] = {0, caps->left * scale, pixelsWide - caps->right * scale, pixelsWide};
  const CGFloat sourceY[] = {0, caps->top * scale, pixelsHigh - caps->bottom * scale, pixelsHigh};
  const CGFloat targetX[] = {rect.origin.x, rect.origin.x + caps->left, rect.maxX() - caps->right, rect.maxX()};
  const CGFloat targetY[] = {rect.origin.y, rect.origin.y + caps->top, rect.maxY() - caps->bottom, rect.maxY()};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const CGRect source = CGRect::make(sourceX[column], sourceY[row], sourceX[column + 1] - sourceX[column],
                                         sourceY[row + 1] - sourceY[row]);
      const CGRect target = CGRect::make(targetX[column], targetY[row], targetX[column + 1] - targetX[column],
                                         targetY[row + 1] - targetY[row]);
      drawImagePart(surface.get(), source, target, tint);
    }
  }
}

void Canvas::drawText(std::string_view text, const CGRect& rect, const UIFont& font, const UIColor& color,
                      const TextBoxStyle& style) {
  if (text.empty() || rect.width() <= 0 || rect.height() <= 0) return;
  // The Pango context is made from this Cairo context and released at the end; the inner block
  // ends the layout first.
  PangoContext* pango = pango_cairo_create_context(context_);
  TextLayout::prepare(pango);
  {
    const TextLayout layout(pango, text, font, rect.size, style);
    cairo_save(context_);
    cairo_rectangle(context_, rect.origin.x, rect.origin.y, rect.width(), rect.height());
    cairo_clip(context_);
    setColor(color);
    // The block is centred vertically: a 20-high layout in a 50-high rect starts 15 below the top;
    // the style decides the leading offset.
    layout.show(context_, {rect.origin.x + layout.leadingOffset(rect.width()),
                           rect.origin.y + (rect.height() - layout.size().height) / 2});
    cairo_restore(context_);
  }
  g_object_unref(pango);
}

void Canvas::fillEllipse(const CGRect& rect, const UIColor& color) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  cairo_save(context_);
  // A unit circle is scaled into the rect; restoring before the fill keeps the ellipse path, which
  // Cairo stores in device space, while the fill uses the normal transform.
  cairo_translate(context_, rect.midX(), rect.midY());
  cairo_scale(context_, rect.width() / 2, rect.height() / 2);
  cairo_arc(context_, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(context_);
  setColor(color);
  cairo_fill(context_);
}

void Canvas::strokeLine(const CGPoint& from, const CGPoint& to, CGFloat lineWidth, const UIColor& color) {
  if (lineWidth <= 0) return;
  // Save and restore keep the round cap from reaching later strokes.
  cairo_save(context_);
  cairo_move_to(context_, from.x, from.y);
  cairo_line_to(context_, to.x, to.y);
  cairo_set_line_width(context_, lineWidth);
  cairo_set_line_cap(context_, CAIRO_LINE_CAP_ROUND);
  setColor(color);
  cairo_stroke(context_);
  cairo_restore(context_);
}

void Canvas::drawCenteredText(const std::string& text, const CGRect& rect, const UIFont& font, const UIColor& color) {
  // The text's width is held to the rect's, then centred: in a 100-wide rect at x 0, a 40-wide
  // line starts at 30 and a 150-wide one at 0; the box runs to the rect's right edge.
  const CGFloat width = std::min(NSStringDrawing::sizeWithFont(text, font).width, rect.width());
  const CGFloat left = rect.midX() - width / 2;
  drawText(text, CGRect::make(left, rect.minY(), rect.maxX() - left, rect.height()), font, color);
}

#include "platform/ui/render/Canvas.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/ui/NSStringDrawing.h"
#include "platform/ui/UIImage.h"

namespace {

using SurfacePointer = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Cairo keeps premultiplied native-endian ARGB; a bitmap holds straight RGBA bytes.
SurfacePointer surfaceOf(const Bitmap& bitmap) {
  const int width = static_cast<int>(bitmap.width());
  const int height = static_cast<int>(bitmap.height());
  SurfacePointer surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  const auto& rgba = bitmap.rgba();
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const size_t at = (static_cast<size_t>(y) * bitmap.width() + static_cast<size_t>(x)) * 4;
      const uint32_t alpha = rgba[at + 3];
      const auto premultiplied = [alpha](uint32_t channel) { return (channel * alpha + 127) / 255; };
      row[x] = alpha << 24 | premultiplied(rgba[at]) << 16 | premultiplied(rgba[at + 1]) << 8 |
               premultiplied(rgba[at + 2]);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

}  // namespace

void Canvas::setColor(const UIColor& color) {
  cairo_set_source_rgba(context_, color.red(), color.green(), color.blue(), color.alpha());
}

void Canvas::roundedRectPath(const CGRect& rect, CGFloat radius) {
  radius = std::min(radius, std::min(rect.width(), rect.height()) / 2);
  if (radius <= 0) {
    cairo_rectangle(context_, rect.origin.x, rect.origin.y, rect.width(), rect.height());
    return;
  }
  const double left = rect.origin.x, top = rect.origin.y, right = rect.maxX(), bottom = rect.maxY();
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

void Canvas::drawImage(const UIImage& image, const CGRect& rect) {
  const auto& bitmap = image.bitmap();
  if (!bitmap || bitmap->isEmpty() || rect.width() <= 0 || rect.height() <= 0) return;
  const SurfacePointer surface = surfaceOf(*bitmap);
  cairo_save(context_);
  cairo_rectangle(context_, rect.origin.x, rect.origin.y, rect.width(), rect.height());
  cairo_clip(context_);
  cairo_translate(context_, rect.origin.x, rect.origin.y);
  cairo_scale(context_, rect.width() / static_cast<double>(bitmap->width()),
              rect.height() / static_cast<double>(bitmap->height()));
  cairo_set_source_surface(context_, surface.get(), 0, 0);
  cairo_paint(context_);
  cairo_restore(context_);
}

void Canvas::drawText(const std::string& text, const CGRect& rect, const UIFont& font, const UIColor& color) {
  if (text.empty()) return;
  PangoLayout* layout = pango_cairo_create_layout(context_);
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, "sans-serif");
  pango_font_description_set_weight(description, font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(description, font.pointSize() * PANGO_SCALE);
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  int width = 0, height = 0;
  pango_layout_get_size(layout, &width, &height);
  cairo_save(context_);
  cairo_rectangle(context_, rect.origin.x, rect.origin.y, rect.width(), rect.height());
  cairo_clip(context_);
  setColor(color);
  cairo_move_to(context_, rect.origin.x, rect.origin.y + (rect.height() - static_cast<double>(height) / PANGO_SCALE) / 2);
  pango_cairo_show_layout(context_, layout);
  cairo_restore(context_);
  g_object_unref(layout);
}

void Canvas::fillEllipse(const CGRect& rect, const UIColor& color) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  cairo_save(context_);
  cairo_translate(context_, rect.midX(), rect.midY());
  cairo_scale(context_, rect.width() / 2, rect.height() / 2);
  cairo_arc(context_, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(context_);
  setColor(color);
  cairo_fill(context_);
}

void Canvas::strokeLine(const CGPoint& from, const CGPoint& to, CGFloat lineWidth, const UIColor& color) {
  if (lineWidth <= 0) return;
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
  const CGFloat width = std::min(NSStringDrawing::sizeWithFont(text, font).width, rect.width());
  const CGFloat left = rect.midX() - width / 2;
  drawText(text, CGRect::make(left, rect.minY(), rect.maxX() - left, rect.height()), font, color);
}

void Canvas::clipToRoundedRect(const CGRect& rect, CGFloat radius) {
  roundedRectPath(rect, radius);
  cairo_clip(context_);
}

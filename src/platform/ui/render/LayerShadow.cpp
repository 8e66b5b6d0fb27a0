#include "platform/ui/render/LayerShadow.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/ui/CALayer.h"
#include "platform/ui/render/Canvas.h"

namespace {

using SurfacePointer = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// One pass of a running-sum box blur over `count` values `step` apart, `radius` values each side.
void blurLine(unsigned char* first, int count, int step, int radius, std::vector<int>& line) {
  line.assign(static_cast<size_t>(count), 0);
  for (int at = 0; at < count; ++at) line[static_cast<size_t>(at)] = first[at * step];
  const int width = 2 * radius + 1;
  int sum = 0;
  const auto value = [&line, count](int at) { return at < 0 || at >= count ? 0 : line[static_cast<size_t>(at)]; };
  for (int at = -radius; at <= radius; ++at) sum += value(at);
  for (int at = 0; at < count; ++at) {
    first[at * step] = static_cast<unsigned char>(sum / width);
    sum += value(at + radius + 1) - value(at - radius);
  }
}

void boxBlur(cairo_surface_t* surface, int radius) {
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<int> line;
  for (int y = 0; y < height; ++y) blurLine(data + y * stride, width, 1, radius, line);
  for (int x = 0; x < width; ++x) blurLine(data + x, height, stride, radius, line);
  cairo_surface_mark_dirty(surface);
}

}  // namespace

void LayerShadow::paint(const CALayer& layer, cairo_t* context) {
  if (!layer.castsShadow()) return;
  const CGRect bounds = layer.bounds();
  // The mask is made at the target's pixel density, so the softening looks the same at any scale.
  double unitX = 1, unitY = 0;
  cairo_user_to_device_distance(context, &unitX, &unitY);
  const double scale = std::max(1.0, std::hypot(unitX, unitY));
  const CGFloat radius = std::max<CGFloat>(0, layer.shadowRadius());
  // The mask's room for the softened edge: what the layer tells as its shadow's extent.
  const CGFloat margin = layer.shadowSpread();
  const int width = static_cast<int>(std::ceil((bounds.width() + 2 * margin) * scale));
  const int height = static_cast<int>(std::ceil((bounds.height() + 2 * margin) * scale));
  SurfacePointer mask(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height), cairo_surface_destroy);
  // A layer too large for a surface casts no shadow rather than blurring pixels that are not there.
  if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS) return;
  cairo_t* shape = cairo_create(mask.get());
  cairo_scale(shape, scale, scale);
  cairo_translate(shape, margin - bounds.origin.x, margin - bounds.origin.y);
  Canvas canvas(shape);
  const UIColor opaque = UIColor::colorWithWhite(0, 1);
  if (layer.backgroundColor()) {
    canvas.fillRoundedRect(bounds, layer.cornerRadius(), opaque);
  } else {
    const CGFloat line = layer.borderWidth();
    canvas.strokeRoundedRect(CGRect::make(bounds.minX() + line / 2, bounds.minY() + line / 2, bounds.width() - line,
                                          bounds.height() - line),
                             layer.cornerRadius() - line / 2, line, opaque);
  }
  cairo_destroy(shape);
  // Three box passes of a third of the radius each spread the edge over about the radius.
  const int passRadius = static_cast<int>(std::lround(radius * scale / 3));
  if (passRadius > 0) {
    for (int pass = 0; pass < 3; ++pass) boxBlur(mask.get(), passRadius);
  }
  const UIColor color = layer.shadowColor().value_or(opaque);
  const CGSize offset = layer.shadowOffset();
  cairo_save(context);
  cairo_set_source_rgba(context, color.red(), color.green(), color.blue(), color.alpha() * layer.shadowOpacity());
  cairo_translate(context, bounds.origin.x + offset.width - margin, bounds.origin.y + offset.height - margin);
  cairo_scale(context, 1 / scale, 1 / scale);
  cairo_mask_surface(context, mask.get(), 0, 0);
  cairo_restore(context);
}

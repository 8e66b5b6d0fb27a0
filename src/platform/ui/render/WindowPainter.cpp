#include "platform/ui/render/WindowPainter.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "platform/ui/AlertStack.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/CGContext.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/render/Canvas.h"
#include "platform/ui/render/LayerShadow.h"

namespace {

// The layer's background with its corners, and what a layer subclass draws for itself, in the
// layer's own coordinates.
void paintLayerContent(CALayer& layer, Canvas& canvas) {
  const CGRect bounds = layer.bounds();
  if (const auto color = layer.backgroundColor()) canvas.fillRoundedRect(bounds, layer.cornerRadius(), *color);
  // A recording context replays the layer's drawing; the layer's own marks are left alone.
  CGContext recording(canvas.pixelScale());
  layer.drawInContext(recording);
  canvas.drawPictures(recording.drawnPictures());
  canvas.drawPaths(recording.drawnPaths());
}

// The border lies inside the bounds, over the content and the subviews, as a layer's border does.
void paintBorder(const CALayer& layer, Canvas& canvas) {
  const CGFloat width = layer.borderWidth();
  const auto color = layer.borderColor().value_or(UIColor::colorWithRed(0, 0, 0, 1));
  if (width <= 0) return;
  const CGRect bounds = layer.bounds();
  const CGRect inset = CGRect::make(width / 2, width / 2, bounds.width() - width, bounds.height() - width);
  canvas.strokeRoundedRect(inset, layer.cornerRadius() - width / 2, width, color);
}

// Whether a rectangle of the current user space lies at least partly inside the clip.
bool showsInClip(cairo_t* context, const CGRect& rect) {
  double left = 0, top = 0, right = 0, bottom = 0;
  cairo_clip_extents(context, &left, &top, &right, &bottom);
  return !rect.intersection(CGRect::make(left, top, right - left, bottom - top)).isEmpty();
}

void paintSublayer(CALayer& layer, cairo_t* context) {
  if (layer.isHidden() || layer.opacity() <= 0) return;
  const CGRect frame = layer.frame();
  cairo_save(context);
  cairo_translate(context, frame.origin.x, frame.origin.y);
  const bool fades = layer.opacity() < 1;
  if (fades) cairo_push_group(context);
  Canvas canvas(context);
  LayerShadow::paint(layer, context);
  if (layer.masksToBounds()) canvas.clipToRoundedRect(layer.bounds(), layer.cornerRadius());
  paintLayerContent(layer, canvas);
  for (const auto& sublayer : layer.sublayers()) paintSublayer(*sublayer, context);
  paintBorder(layer, canvas);
  if (fades) {
    cairo_pop_group_to_source(context);
    cairo_paint_with_alpha(context, layer.opacity());
  }
  cairo_restore(context);
}

void paintView(const UIView& view, cairo_t* context) {
  if (view.isHidden() || view.alpha() <= 0) return;
  cairo_save(context);
  if (view.transform().isIdentity()) {
    cairo_translate(context, view.frame().origin.x, view.frame().origin.y);
  } else {
    // Its bounds, upright in its own coordinates, turned about its centre; the frame is only the
    // box around them.
    const CGPoint center = view.center();
    const CGSize size = view.bounds().size;
    cairo_translate(context, center.x, center.y);
    cairo_rotate(context, view.transform().rotation);
    cairo_translate(context, -size.width / 2, -size.height / 2);
  }
  CALayer& layer = *view.layer();
  // Outside the region being painted: its subviews may still reach into it, unless it clips.
  const bool shows = showsInClip(context, layer.bounds());
  if (!shows && view.clipsToBounds()) {
    cairo_restore(context);
    return;
  }
  const bool fades = view.alpha() < 1;
  if (fades) cairo_push_group(context);
  Canvas canvas(context);
  // A shadow reaches past the bounds, so it is cast even when the view itself lies outside the region.
  LayerShadow::paint(layer, context);
  cairo_save(context);
  if (view.clipsToBounds()) canvas.clipToRoundedRect(layer.bounds(), layer.cornerRadius());
  if (shows) paintLayerContent(layer, canvas);
  const CGPoint offset = view.bounds().origin;
  cairo_translate(context, -offset.x, -offset.y);
  if (shows) {
    cairo_save(context);
    view.draw(canvas);
    cairo_restore(context);
  }
  for (const auto& sublayer : layer.sublayers()) paintSublayer(*sublayer, context);
  for (const auto& subview : view.subviews()) paintView(*subview, context);
  cairo_restore(context);
  if (shows) paintBorder(layer, canvas);
  if (fades) {
    cairo_pop_group_to_source(context);
    cairo_paint_with_alpha(context, view.alpha());
  }
  cairo_restore(context);
}

}  // namespace

WindowPainter::WindowPainter(std::shared_ptr<const UIWindow> window, double scale)
    : window_(std::move(window)), scale_(scale) {}

CGSize WindowPainter::pixelSize() const {
  const CGSize size = window_->bounds().size;
  return {std::ceil(size.width * scale_), std::ceil(size.height * scale_)};
}

std::vector<PixelRect> WindowPainter::pixelRegion(const std::vector<CGRect>& points) const {
  const CGSize size = pixelSize();
  const CGRect picture{{0, 0}, size};
  std::vector<PixelRect> region;
  for (const auto& rect : points) {
    const CGFloat left = std::floor(rect.minX() * scale_), top = std::floor(rect.minY() * scale_);
    const CGRect pixels =
        CGRect::make(left, top, std::ceil(rect.maxX() * scale_) - left, std::ceil(rect.maxY() * scale_) - top)
            .intersection(picture);
    if (pixels.isEmpty()) continue;
    region.push_back({static_cast<int>(pixels.minX()), static_cast<int>(pixels.minY()),
                      static_cast<int>(pixels.width()), static_cast<int>(pixels.height())});
  }
  return region;
}

void WindowPainter::paint(cairo_t* context) const {
  const CGSize size = pixelSize();
  paint(context, {{0, 0, static_cast<int>(size.width), static_cast<int>(size.height)}});
}

void WindowPainter::paint(cairo_t* context, const std::vector<PixelRect>& region) const {
  if (region.empty()) return;
  cairo_save(context);
  for (const auto& rect : region) cairo_rectangle(context, rect.x, rect.y, rect.width, rect.height);
  cairo_clip(context);
  cairo_save(context);
  cairo_set_operator(context, CAIRO_OPERATOR_CLEAR);
  cairo_paint(context);
  cairo_restore(context);
  cairo_save(context);
  cairo_scale(context, scale_, scale_);
  // The window is the screen: its own frame origin is not an offset within it.
  cairo_translate(context, -window_->frame().origin.x, -window_->frame().origin.y);
  paintView(*window_, context);
  cairo_restore(context);
  cairo_save(context);
  cairo_scale(context, scale_, scale_);
  paintAlert(context);
  cairo_restore(context);
  cairo_restore(context);
}

void WindowPainter::paintAlert(cairo_t* context) const {
  const auto alert = AlertStack::shared().top();
  if (!alert) return;
  const CGSize screen = window_->bounds().size;
  Canvas canvas(context);
  canvas.fillRect(CGRect{{0, 0}, screen}, UIColor::colorWithWhite(0, 0.4));
  alert->draw(canvas, screen);
}

WindowSurface WindowPainter::paintSurface() const {
  const CGSize size = pixelSize();
  WindowSurface surface = newSurface(static_cast<int>(size.width), static_cast<int>(size.height));
  if (!surface) return nullptr;
  return paintInto(std::move(surface), {{0, 0, static_cast<int>(size.width), static_cast<int>(size.height)}});
}

WindowSurface WindowPainter::paintSurface(const WindowSurface& previous, const std::vector<PixelRect>& region) const {
  // Copy on write: the previous picture may be on its way to the screen on another thread.
  cairo_surface_t* source = previous.get();
  const CGSize size = pixelSize();
  const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
  if (!source || cairo_image_surface_get_width(source) != width || cairo_image_surface_get_height(source) != height) {
    return paintSurface();
  }
  WindowSurface surface = newSurface(width, height);
  if (!surface) return nullptr;
  cairo_surface_flush(surface.get());
  // One format and width: one stride.
  std::memcpy(cairo_image_surface_get_data(surface.get()), cairo_image_surface_get_data(source),
              static_cast<size_t>(cairo_image_surface_get_stride(source)) * static_cast<size_t>(height));
  cairo_surface_mark_dirty(surface.get());
  return paintInto(std::move(surface), region);
}

WindowSurface WindowPainter::newSurface(int width, int height) {
  // A failed surface has no pixels: Cairo fails one past its side limit or out of memory.
  WindowSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return surface;
}

WindowSurface WindowPainter::paintInto(WindowSurface surface, const std::vector<PixelRect>& region) const {
  cairo_t* context = cairo_create(surface.get());
  const bool made = cairo_status(context) == CAIRO_STATUS_SUCCESS;
  if (made) paint(context, region);
  cairo_destroy(context);
  if (!made) return nullptr;
  cairo_surface_flush(surface.get());
  cairo_surface_set_device_scale(surface.get(), scale_, scale_);
  return surface;
}

bool WindowPainter::writePng(const std::string& path, std::string& error) const {
  const WindowSurface surface = paintSurface();
  if (!surface) {
    error = "Cairo cannot make the window's picture (too large, or out of memory)";
    return false;
  }
  const cairo_status_t status = cairo_surface_write_to_png(surface.get(), path.c_str());
  if (status == CAIRO_STATUS_SUCCESS) return true;
  error = cairo_status_to_string(status);
  return false;
}

#include "platform/ui/render/WindowPainter.h"

#include <cairo.h>

#include <cmath>
#include <utility>

#include "platform/ui/AlertStack.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/CGContext.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/render/Canvas.h"

namespace {

// The layer's background with its corners, and what a layer subclass draws for itself, in the
// layer's own coordinates.
void paintLayerContent(CALayer& layer, Canvas& canvas) {
  const CGRect bounds = layer.bounds();
  if (const auto color = layer.backgroundColor()) canvas.fillRoundedRect(bounds, layer.cornerRadius(), *color);
  // A recording context replays the layer's drawing; the layer's own marks are left alone.
  CGContext recording;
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

void paintSublayer(CALayer& layer, cairo_t* context) {
  const CGRect frame = layer.frame();
  cairo_save(context);
  cairo_translate(context, frame.origin.x, frame.origin.y);
  Canvas canvas(context);
  if (layer.masksToBounds()) canvas.clipToRoundedRect(layer.bounds(), layer.cornerRadius());
  paintLayerContent(layer, canvas);
  for (const auto& sublayer : layer.sublayers()) paintSublayer(*sublayer, context);
  paintBorder(layer, canvas);
  cairo_restore(context);
}

void paintView(const UIView& view, cairo_t* context) {
  if (view.isHidden() || view.alpha() <= 0) return;
  const CGRect frame = view.frame();
  cairo_save(context);
  cairo_translate(context, frame.origin.x, frame.origin.y);
  // A turned view keeps its frame and turns about its centre.
  if (!view.transform().isIdentity()) {
    cairo_translate(context, frame.width() / 2, frame.height() / 2);
    cairo_rotate(context, view.transform().rotation);
    cairo_translate(context, -frame.width() / 2, -frame.height() / 2);
  }
  const bool fades = view.alpha() < 1;
  if (fades) cairo_push_group(context);
  Canvas canvas(context);
  CALayer& layer = *view.layer();
  cairo_save(context);
  if (view.clipsToBounds()) canvas.clipToRoundedRect(layer.bounds(), layer.cornerRadius());
  paintLayerContent(layer, canvas);
  const CGPoint offset = view.bounds().origin;
  cairo_translate(context, -offset.x, -offset.y);
  cairo_save(context);
  view.draw(canvas);
  cairo_restore(context);
  for (const auto& sublayer : layer.sublayers()) paintSublayer(*sublayer, context);
  for (const auto& subview : view.subviews()) paintView(*subview, context);
  cairo_restore(context);
  paintBorder(layer, canvas);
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

void WindowPainter::paint(cairo_t* context) const {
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
}

void WindowPainter::paintAlert(cairo_t* context) const {
  const auto alert = AlertStack::shared().top();
  if (!alert) return;
  const CGSize screen = window_->bounds().size;
  Canvas canvas(context);
  canvas.fillRect(CGRect{{0, 0}, screen}, UIColor::colorWithWhite(0, 0.4));
  alert->draw(canvas, screen);
}

bool WindowPainter::writePng(const std::string& path, std::string& error) const {
  const CGSize size = pixelSize();
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(size.width), static_cast<int>(size.height));
  cairo_t* context = cairo_create(surface);
  paint(context);
  cairo_destroy(context);
  const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  if (status == CAIRO_STATUS_SUCCESS) return true;
  error = cairo_status_to_string(status);
  return false;
}

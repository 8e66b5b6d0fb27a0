#include "platform/ui/render/WindowPainter.h"

#include <cairo.h>

#include <cmath>
#include <utility>

#include "platform/ui/AlertStack.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/render/Canvas.h"

namespace {

void paintView(const UIView& view, cairo_t* context) {
  if (view.isHidden() || view.alpha() <= 0) return;
  const CGRect frame = view.frame();
  cairo_save(context);
  cairo_translate(context, frame.origin.x, frame.origin.y);
  const bool fades = view.alpha() < 1;
  if (fades) cairo_push_group(context);
  if (view.clipsToBounds()) {
    cairo_rectangle(context, 0, 0, frame.width(), frame.height());
    cairo_clip(context);
  }
  if (const auto color = view.backgroundColor()) {
    cairo_set_source_rgba(context, color->red(), color->green(), color->blue(), color->alpha());
    cairo_rectangle(context, 0, 0, frame.width(), frame.height());
    cairo_fill(context);
  }
  const CGPoint offset = view.bounds().origin;
  cairo_translate(context, -offset.x, -offset.y);
  cairo_save(context);
  Canvas canvas(context);
  view.draw(canvas);
  cairo_restore(context);
  for (const auto& subview : view.subviews()) paintView(*subview, context);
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

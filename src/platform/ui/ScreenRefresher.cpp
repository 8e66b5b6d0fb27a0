#include "platform/ui/ScreenRefresher.h"

#include <cairo.h>

#include <utility>

#include "platform/dispatch/NSTimer.h"
#include "platform/ui/UIWindow.h"

std::shared_ptr<ScreenRefresher> ScreenRefresher::start(WindowSource source, Sink sink, double scale) {
  std::shared_ptr<ScreenRefresher> refresher(new ScreenRefresher(std::move(source), std::move(sink), scale));
  refresher->timer_ =
      NSTimer::scheduledTimerWithTimeInterval(1 / kFramesPerSecond, refresher, &ScreenRefresher::refresh, true);
  return refresher;
}

ScreenRefresher::ScreenRefresher(WindowSource source, Sink sink, double scale)
    : source_(std::move(source)), sink_(std::move(sink)), scale_(scale) {}

ScreenRefresher::~ScreenRefresher() { timer_->invalidate(); }

void ScreenRefresher::setScale(double scale) { scale_ = scale; }

void ScreenRefresher::refresh() {
  const std::shared_ptr<const UIWindow> window = source_();
  if (!window) return;
  const bool sameWindow = !painted_.owner_before(window) && !window.owner_before(painted_);
  if (sameWindow && window->displayGeneration() == paintedGeneration_ && scale_ == paintedScale_) return;
  painted_ = window;
  paintedGeneration_ = window->displayGeneration();
  paintedScale_ = scale_;
  sink_(paint(window));
}

ScreenRefresher::Surface ScreenRefresher::paint(std::shared_ptr<const UIWindow> window) const {
  const WindowPainter painter(std::move(window), scale_);
  const CGSize size = painter.pixelSize();
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(size.width),
                                             static_cast<int>(size.height)),
                  cairo_surface_destroy);
  cairo_t* context = cairo_create(surface.get());
  painter.paint(context);
  cairo_destroy(context);
  cairo_surface_flush(surface.get());
  cairo_surface_set_device_scale(surface.get(), scale_, scale_);
  return surface;
}

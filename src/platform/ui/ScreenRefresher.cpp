#include "platform/ui/ScreenRefresher.h"

#include <utility>

#include "platform/dispatch/NSTimer.h"
#include "platform/foundation/NSLog.h"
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
  const CGSize size = window->bounds().size;
  const bool whole = !sameWindow || scale_ != paintedScale_ || !picture_;
  if (!whole && window->displayGeneration() == paintedGeneration_) return;
  painted_ = window;
  paintedGeneration_ = window->displayGeneration();
  paintedScale_ = scale_;
  const DisplayDamage damage = window->takeDamage();
  const WindowPainter painter(window, scale_);
  if (whole || damage.isWhole()) {
    picture_ = painter.paintSurface();
    if (!painted(painter)) return;
    sink_({picture_, {{0, 0}, size}, size});
    return;
  }
  const auto region = painter.pixelRegion(damage.rects());
  // A change nothing of which shows (a view outside the window) needs no new picture.
  if (region.empty()) return;
  // The painter paints whole where the last picture is of another size (the window has turned).
  picture_ = painter.paintSurface(picture_, region);
  if (!painted(painter)) return;
  CGRect changed;
  for (const auto& rect : region) changed = changed.unionWith(CGRect::make(rect.x, rect.y, rect.width, rect.height));
  sink_({picture_,
         CGRect::make(changed.minX() / scale_, changed.minY() / scale_, changed.width() / scale_,
                      changed.height() / scale_),
         size});
}

bool ScreenRefresher::painted(const WindowPainter& painter) {
  if (picture_) return true;
  // With no picture left the next frame paints whole, trying again. A window too large for one
  // fails every frame, so it is told once.
  if (!paintFailed_) {
    const CGSize pixels = painter.pixelSize();
    NSLog("screen: no picture of %@x%@ pixels can be made; frames are skipped", pixels.width, pixels.height);
  }
  paintFailed_ = true;
  return false;
}

/*
 * Turns pointer events into gestures on a TouchScreen. A press released within kTapSlop becomes a
 * tap. A press that moves past the slop starts a drag, whose finger follows each move and lifts
 * with a velocity taken from recent points, while scroll events pass straight to the screen. State
 * from the press carries across calls, and a move or release with no press does nothing.
 */
#include "platform/ui/PointerGesture.h"

#include <algorithm>
#include <cmath>

namespace {

bool strays(CGPoint point, CGPoint from) {
  return std::hypot(point.x - from.x, point.y - from.y) > PointerGesture::kTapSlop;
}

}  // namespace

TouchScreen::Failure PointerGesture::handle(const PointerEvent& event, TouchScreen& screen) {
  switch (event.phase) {
    case PointerEvent::Phase::Press:
      // A new press drops any drag in progress along with its finger.
      press_ = event;
      dragging_ = false;
      finger_.reset();
      dragFailure_.reset();
      trail_ = {event};
      return std::nullopt;
    case PointerEvent::Phase::Move:
      // Moves inside the slop before a drag begins are ignored and not added to the trail.
      if (!press_ || (!dragging_ && !strays(event.point, press_->point))) return std::nullopt;
      if (!dragging_) {
        dragging_ = true;
        // Any failure from beginDrag is kept and reported at release.
        dragFailure_ = screen.beginDrag(press_->point, finger_);
      }
      if (finger_) finger_->moveTo(event.point);
      trail_.push_back(event);
      while (trail_.size() > 1 && trail_[1].seconds <= event.seconds - kSpeedWindow) trail_.erase(trail_.begin());
      return std::nullopt;
    case PointerEvent::Phase::Release:
      return release(event, screen);
    case PointerEvent::Phase::Scroll:
      return screen.scrollAt(event.point, event.delta);
  }
  return std::nullopt;
}

TouchScreen::Failure PointerGesture::release(const PointerEvent& event, TouchScreen& screen) {
  if (!press_) return std::nullopt;
  const PointerEvent press = *press_;
  // The press is cleared first, so a second release does nothing.
  press_.reset();
  if (!dragging_) {
    if (!strays(event.point, press.point)) return screen.tapAt(press.point);
    // Lifted far away without a move reported on the way: the whole drag at once.
    return screen.drag(press.point, event.point, std::max(event.seconds - press.seconds, kShortestDrag));
  }
  if (dragFailure_) return dragFailure_;
  const auto finger = std::move(finger_);
  if (!finger) return std::nullopt;
  finger->moveTo(event.point);
  finger->lift(event.point, velocityAt(event));
  return std::nullopt;
}

CGPoint PointerGesture::velocityAt(const PointerEvent& release) const {
  // The newest point at least the window before the release, else the oldest one kept.
  auto from = trail_.front();
  for (const auto& point : trail_) {
    if (point.seconds <= release.seconds - kSpeedWindow) from = point;
  }
  // A start point (0,0) at 0.05 and a release at (100,0) at 0.25 give 100 / 0.2, or 500 points a
  // second along x.
  const double seconds = std::max(release.seconds - from.seconds, kShortestDrag);
  return {(release.point.x - from.point.x) / seconds, (release.point.y - from.point.y) / seconds};
}

#include "platform/ui/PointerGesture.h"

#include <algorithm>
#include <cmath>

TouchScreen::Failure PointerGesture::handle(const PointerEvent& event, TouchScreen& screen) {
  switch (event.phase) {
    case PointerEvent::Phase::Press:
      press_ = event;
      strayed_ = false;
      return std::nullopt;
    case PointerEvent::Phase::Move:
      if (press_ && strays(event.point)) strayed_ = true;
      return std::nullopt;
    case PointerEvent::Phase::Release:
      break;
  }
  if (!press_) return std::nullopt;
  const PointerEvent press = *press_;
  press_.reset();
  if (!strayed_ && !strays(event.point)) return screen.tapAt(press.point);
  return screen.drag(press.point, event.point, std::max(event.seconds - press.seconds, kShortestDrag));
}

bool PointerGesture::strays(CGPoint point) const {
  return std::hypot(point.x - press_->point.x, point.y - press_->point.y) > kTapSlop;
}

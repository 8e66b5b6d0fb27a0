/*
 * Decides when a page is snapshotted: only on a change of content, size or scale, one request at a
 * time and at most kPerSecond a second. The timer and the snapshot answer hold the shared State
 * weakly, so their calls are dropped once it is gone.
 */
#include "platform/web/WebPagePictures.h"

#include <chrono>

#include "platform/dispatch/RunLoop.h"

WebPagePictures::WebPagePictures(std::function<void()> redraw) : state_(std::make_shared<State>()) {
  state_->redraw = std::move(redraw);
}

WebPage::Picture WebPagePictures::picture(WebPage& page, CGSize points, double scale) {
  State& state = *state_;
  const bool resized = points != state.askedPoints || scale != state.askedScale;
  if (points.width <= 0 || points.height <= 0 || (!state.changed && !resized) || state.asking || state.waiting) {
    return state.picture;
  }
  const auto now = Clock::current()->now();
  // At 4 a second the interval is 0.25 s. If the last request went at 0 s and the view is drawn at
  // 0.1 s, a timer waits 0.15 s and then asks for a redraw.
  const auto interval = Clock::toNanoseconds(1 / kPerSecond);
  if (state.askedAt && now < *state.askedAt + interval) {
    state.waiting = true;
    const double wait = std::chrono::duration<double>(*state.askedAt + interval - now).count();
    RunLoop::main().after(wait, [weak = std::weak_ptr<State>(state_)] {
      const auto held = weak.lock();
      if (!held) return;
      held->waiting = false;
      held->redraw();
    });
    return state.picture;
  }
  if (resized) page.resize(points, scale);
  state.askedPoints = points;
  state.askedScale = scale;
  state.askedAt = now;
  // The flag is cleared before asking, so a change reported while the snapshot is pending asks
  // again at the next draw.
  state.changed = false;
  state.asking = true;
  page.snapshot([weak = std::weak_ptr<State>(state_)](WebPage::Picture picture) {
    const auto held = weak.lock();
    if (!held) return;
    held->asking = false;
      // The engine may fail now and then (a snapshot taken while the page is resized): the next
    // draw asks again, within the limit.
    if (picture) {
      held->picture = std::move(picture);
    } else {
      held->changed = true;
    }
    held->redraw();
  });
  return state.picture;
}

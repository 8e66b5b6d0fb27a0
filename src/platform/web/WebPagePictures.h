#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Clock.h"
#include "platform/ui/Geometry.h"
#include "platform/web/WebPage.h"

// The pictures of a web view's page: the latest snapshot the engine gave, and when to ask for the
// next. Drawing the view is what asks (and the view, while on show, once drawn), so a view that is
// never drawn (hidden, or in no window) never costs a snapshot. A new picture is asked for when the page changed since the last one was
// asked for, or the view is drawn at another size or scale; one at a time, and at most
// kPerSecond times a second: a request held back by that is remembered, and the view is asked to
// draw again once it may go. A request that brings no picture is asked again. Main thread only.
class WebPagePictures {
 public:
  static constexpr double kPerSecond = 4;

  // `redraw` asks for the view to be drawn again (a new picture came, or a request may go now).
  explicit WebPagePictures(std::function<void()> redraw);

  // The page shows something new.
  void pageChanged() { state_->changed = true; }
  // The picture to draw at this size now (null before the first); asks the page for a new one when
  // one is due.
  WebPage::Picture picture(WebPage& page, CGSize points, double scale);

 private:
  struct State {
    std::function<void()> redraw;
    WebPage::Picture picture;
    bool changed = true;
    bool asking = false;
    bool waiting = false;
    CGSize askedPoints;
    double askedScale = 0;
    std::optional<Clock::TimePoint> askedAt;
  };

  std::shared_ptr<State> state_;
};

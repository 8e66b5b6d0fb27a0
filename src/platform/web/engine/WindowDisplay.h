#pragma once

#include <functional>
#include <memory>

#include "platform/ui/PointerGesture.h"
#include "platform/ui/ScreenRefresher.h"
#include "platform/web/engine/ScreenWindow.h"

// The app's key window shown on the display: a ScreenWindow of the phone's screen size shows what
// a ScreenRefresher paints, at the display's scale, and that window's pointer and keys come back
// to the main loop as touches and key presses through a TouchScreen, as the device console's do.
// What a touch or key cannot do is dropped, as a phone ignores a tap on nothing. Main thread only.
class WindowDisplay : public std::enable_shared_from_this<WindowDisplay> {
 public:
  // Null when there is no display. `closed` runs on the main loop when a person closes the window.
  static std::shared_ptr<WindowDisplay> open(std::function<void()> closed);

 private:
  explicit WindowDisplay(std::function<void()> closed);
  void pointer(const PointerEvent& event);
  void key(const KeyPress& press);

  std::function<void()> closed_;
  std::shared_ptr<ScreenRefresher> refresher_;
  std::unique_ptr<ScreenWindow> screen_;
  PointerGesture gesture_;
};

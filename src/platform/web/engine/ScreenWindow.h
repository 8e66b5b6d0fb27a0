#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/PointerGesture.h"
#include "platform/ui/ScreenRefresher.h"

// A key as the first responder takes it, or Back: the desktop's way back (what the console's
// back does).
struct KeyPress {
  enum class Kind { Text, DeleteBackward, Return, Back };
  Kind kind;
  std::string text;  // UTF-8, for Text
  bool operator==(const KeyPress&) const = default;
};

// The phone's screen as a window of the display: a GTK window of the screen's size in points (it
// takes a turned screen's size with the first picture of it) that shows the latest picture handed
// to it, and tells what its pointer's first button, its wheel and its keys do, its scale (pixels
// to a point, GTK's scale factor) and a person's asking to close it. A screen taller or wider than
// the monitor is shown scaled down to fit it.
// Every GTK call happens on the GtkThread, and so do the handlers: they hand their work on to where
// it belongs.
// The window stays until this object goes away.
class ScreenWindow {
 public:
  struct Handlers {
    std::function<void(PointerEvent)> pointer;
    std::function<void(KeyPress)> key;
    std::function<void(int scale)> scale;
    std::function<void()> close;
  };

  // Any thread: opens the window on the GTK thread; null when there is no display.
  static std::unique_ptr<ScreenWindow> open(CGSize points, const std::string& title, Handlers handlers);
  ~ScreenWindow();
  ScreenWindow(const ScreenWindow&) = delete;
  ScreenWindow& operator=(const ScreenWindow&) = delete;

  // Any thread: the window shows this picture from now on, drawing again only the part that
  // changed (see ScreenRefresher::Frame).
  void show(ScreenRefresher::Frame frame);

  // What a key (a GDK key value with its modifier state) types: printable text, Backspace, Return;
  // Escape and Alt+Left go back; nothing for other keys and for shortcuts held with Control or Alt.
  static std::optional<KeyPress> keyPressFor(unsigned keyval, unsigned modifiers);
  // How much smaller the window shows the screen so that it fits the monitor's work area (both in
  // the display's points, after its scale): 1 when it fits or the area is unknown.
  static double fitOnMonitor(CGSize points, CGSize monitor);

  struct State;

 private:
  explicit ScreenWindow(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;
};

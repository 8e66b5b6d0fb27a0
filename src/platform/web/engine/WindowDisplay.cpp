/*
 * Joins the ScreenWindow on the GTK thread to the app on the main loop. A ScreenRefresher hands
 * each frame of the key window to the window, and the window's pointer, key, scale and close
 * handlers are posted back to the main loop, where they act only while the display is still alive.
 * Pointer events pass through a gesture into a TouchScreen over the key window, key presses become
 * typing, deleting, return or back on it, and scale changes go to the refresher. Input is dropped
 * when there is no key window.
 */
#include "platform/web/engine/WindowDisplay.h"

#include <utility>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/TouchScreen.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"

namespace {

std::shared_ptr<UIWindow> keyWindow() { return UIApplication::sharedApplication().keyWindow(); }

// A handler for the GTK thread that does its work on the main loop, while the display lives.
template <class... Args, class Work>
auto onMainLoop(const std::shared_ptr<WindowDisplay>& display, Work work) {
  // The arguments are copied into the posted work, and once the display is destroyed the work does
  // nothing.
  return [display = std::weak_ptr<WindowDisplay>(display), work](Args... args) {
    RunLoop::main().post([display, work, args...] {
      if (const auto alive = display.lock()) work(*alive, args...);
    });
  };
}

}  // namespace

std::shared_ptr<WindowDisplay> WindowDisplay::open(std::function<void()> closed) {
  // Made shared first so the handlers can hold a weak pointer to it.
  std::shared_ptr<WindowDisplay> display(new WindowDisplay(std::move(closed)));
  ScreenWindow::Handlers handlers{
      .pointer = onMainLoop<PointerEvent>(display, [](WindowDisplay& alive, const PointerEvent& event) {
        alive.pointer(event);
      }),
      .key = onMainLoop<KeyPress>(display, [](WindowDisplay& alive, const KeyPress& press) { alive.key(press); }),
      .scale = onMainLoop<int>(display, [](WindowDisplay& alive, int scale) { alive.refresher_->setScale(scale); }),
      .close = onMainLoop<>(display, [](WindowDisplay& alive) { alive.closed_(); }),
  };
  // The window opens at the main screen's size in points; with no display the window cannot open
  // and this returns null.
  display->screen_ = ScreenWindow::open(UIScreen::mainScreen().bounds().size, "videoapp", std::move(handlers));
  if (!display->screen_) return nullptr;
  return display;
}

WindowDisplay::WindowDisplay(std::function<void()> closed)
    : closed_(std::move(closed)), refresher_(ScreenRefresher::start(keyWindow, [this](const ScreenRefresher::Frame& frame) {
        if (screen_) screen_->show(frame);
      })) {}

void WindowDisplay::pointer(const PointerEvent& event) {
  const auto window = keyWindow();
  if (!window) return;
  // A new TouchScreen wraps the current key window for each event, while gesture_ is a member kept
  // from one event to the next.
  TouchScreen screen(window);
  gesture_.handle(event, screen);
}

void WindowDisplay::key(const KeyPress& press) {
  const auto window = keyWindow();
  if (!window) return;
  TouchScreen screen(window);
  // Each kind is handled and returns; the switch has no default.
  switch (press.kind) {
    case KeyPress::Kind::Text:
      screen.type(press.text);
      return;
    case KeyPress::Kind::DeleteBackward:
      screen.deleteBackward();
      return;
    case KeyPress::Kind::Return:
      screen.pressReturn();
      return;
    case KeyPress::Kind::Back:
      screen.back();
      return;
  }
}

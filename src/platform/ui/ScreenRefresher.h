#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/render/WindowPainter.h"

class NSTimer;

// Keeps a screen's picture of a window current: up to kFramesPerSecond times a second it looks
// whether the window shows something new (its displayGeneration() moved, another window stands in
// its place, or the picture's scale changed), and only then paints it with WindowPainter and hands
// the new picture over with the part that changed. Only the window's damage (UIWindow::takeDamage)
// is painted again, as whole pixels, into a copy of the last picture; another window, another
// scale or size, or a damage that is whole paints the whole window. A picture handed over is
// never written again: the receiver may keep it and pass it to another thread. A frame whose
// picture Cairo cannot make (a window too large, no memory) is skipped, and the first such is logged.
// Painting reads the view tree: main thread only.
class ScreenRefresher : public std::enable_shared_from_this<ScreenRefresher> {
 public:
  using Surface = WindowSurface;
  struct Frame {
    Surface picture;
    // What differs from the picture before, in window points on whole pixels: the bounding box of
    // the painted region, the whole window when painted whole.
    CGRect changed;
    // The window's size in points (a turned screen's window is of another size).
    CGSize points;
  };
  using Sink = std::function<void(const Frame&)>;
  // The window to show now, or null while there is none.
  using WindowSource = std::function<std::shared_ptr<UIWindow>()>;

  static constexpr double kFramesPerSecond = 60;

  // Starts looking on the main loop's next frame; stops when the refresher goes away.
  static std::shared_ptr<ScreenRefresher> start(WindowSource source, Sink sink, double scale = 1);
  ~ScreenRefresher();
  ScreenRefresher(const ScreenRefresher&) = delete;
  ScreenRefresher& operator=(const ScreenRefresher&) = delete;

  // The next frame paints at this many pixels to a point.
  void setScale(double scale);
  // Looks at the window now, as a frame does (for drivers that time frames).
  void refresh();

 private:
  ScreenRefresher(WindowSource source, Sink sink, double scale);
  // Whether the last paint made a picture; the frame is skipped when not.
  bool painted(const WindowPainter& painter);

  WindowSource source_;
  Sink sink_;
  double scale_;
  std::shared_ptr<NSTimer> timer_;
  // What the last picture showed; a painted window is held weakly, so a new window at the same
  // address still counts as another.
  std::weak_ptr<const UIWindow> painted_;
  uint64_t paintedGeneration_ = 0;
  double paintedScale_ = 0;
  Surface picture_;
  bool paintFailed_ = false;
};

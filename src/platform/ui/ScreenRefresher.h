#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/render/WindowPainter.h"

typedef struct _cairo_surface cairo_surface_t;
class NSTimer;

// Keeps a screen's picture of a window current: up to kFramesPerSecond times a second it looks
// whether the window shows something new (its displayGeneration() moved, another window stands in
// its place, or the picture's scale changed), and only then paints it with WindowPainter into a new
// image surface and hands that over. The surface is the window's size in pixels at the scale,
// with the scale as its device scale, so drawing it at the origin of a context in points fits it;
// the receiver may keep it and pass it to another thread, as nothing writes to it again.
// Painting reads the view tree: main thread only.
class ScreenRefresher : public std::enable_shared_from_this<ScreenRefresher> {
 public:
  using Surface = std::shared_ptr<cairo_surface_t>;
  using Sink = std::function<void(Surface)>;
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

 private:
  ScreenRefresher(WindowSource source, Sink sink, double scale);
  void refresh();
  Surface paint(std::shared_ptr<const UIWindow> window) const;

  WindowSource source_;
  Sink sink_;
  double scale_;
  std::shared_ptr<NSTimer> timer_;
  // What the last picture showed; a painted window is held weakly, so a new window at the same
  // address still counts as another.
  std::weak_ptr<const UIWindow> painted_;
  uint64_t paintedGeneration_ = 0;
  double paintedScale_ = 0;
};

#pragma once

#include <memory>

#include "platform/ui/Geometry.h"

class UIScrollView;
class UIView;
class UISlider;
class UIViewController;
class UIWindow;

// One finger's drag on a window while it happens, in window points. What the finger went down on
// follows each move at once: an enabled slider under it takes the value under the finger, else a
// view that follows fingers itself (FingerInput) hears each step, else the innermost scroll view
// that scrolls moves its content with the finger, else the controller that follows fingers itself
// hears the touches. What it follows is held weakly: when that goes away
// mid-drag, the rest of the drag does nothing. Main thread only.
class FingerDrag {
 public:
  // Null when nothing under the point takes a drag.
  static std::unique_ptr<FingerDrag> start(const std::shared_ptr<UIWindow>& window, CGPoint from);
  // The controller that follows fingers itself, the nearest up from what is under the point.
  static std::shared_ptr<UIViewController> touchTakerAt(UIWindow& window, CGPoint point);

  void moveTo(CGPoint point);
  // The finger leaves at the point with the velocity (points a second, the finger's own direction):
  // a scroll view glides on as a swipe's release leaves it.
  void lift(CGPoint point, CGPoint velocity);

 private:
  FingerDrag(const std::shared_ptr<UIWindow>& window, CGPoint from) : window_(window), last_(from) {}
  float sliderValueAt(const UISlider& slider, CGPoint point) const;
  CGPoint inControllerView(const UIViewController& controller, CGPoint point) const;

  std::weak_ptr<UIWindow> window_;
  std::weak_ptr<UISlider> slider_;
  std::weak_ptr<UIView> input_;
  std::weak_ptr<UIScrollView> scrollView_;
  std::weak_ptr<UIViewController> controller_;
  CGPoint last_;
};

/*
 * start picks a single target for the whole drag by walking up from the hit view. At each view it
 * tries an enabled slider, then a FingerInput view, then a scroll view that scrolls, so the
 * nearest of these wins. Only when the walk finds none does it fall back to the controller that
 * takes touches. moveTo and lift then feed only that target: they compute each step from last_ and
 * convert window points into the target's own coordinates.
 */
#include "platform/ui/FingerDrag.h"

#include <algorithm>

#include "platform/ui/FingerInput.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

std::shared_ptr<UIViewController> FingerDrag::touchTakerAt(UIWindow& window, CGPoint point) {
  // Walks from the hit view up through its superviews; the first view whose controller takes
  // touches decides.
  for (auto view = window.hitTest(point); view; view = view->superview()) {
    const auto controller = view->viewController();
    if (controller && controller->takesTouches()) return controller;
  }
  return nullptr;
}

std::unique_ptr<FingerDrag> FingerDrag::start(const std::shared_ptr<UIWindow>& window, CGPoint from) {
  // The constructor is private, so the object is made with new.
  std::unique_ptr<FingerDrag> drag(new FingerDrag(window, from));
  for (auto view = window->hitTest(from); view; view = view->superview()) {
    if (const auto slider = std::dynamic_pointer_cast<UISlider>(view); slider && slider->isEnabled()) {
      drag->slider_ = slider;
      // The slider gets touchDown here, touchMoved on each move and touchUp at the lift.
      slider->touchDown();
      return drag;
    }
    if (std::dynamic_pointer_cast<FingerInput>(view)) {
      drag->input_ = view;
      return drag;
    }
    const auto scrollView = std::dynamic_pointer_cast<UIScrollView>(view);
    if (scrollView && scrollView->isScrollEnabled()) {
      drag->scrollView_ = scrollView;
      return drag;
    }
  }
  // Reached only when no view on the path took the drag; null means no drag starts.
  const auto controller = touchTakerAt(*window, from);
  if (!controller) return nullptr;
  drag->controller_ = controller;
  controller->touchesBegan(drag->inControllerView(*controller, from));
  return drag;
}

void FingerDrag::moveTo(CGPoint point) {
  const CGPoint from = last_;
  const CGPoint step{point.x - from.x, point.y - from.y};
  last_ = point;
  if (const auto slider = slider_.lock()) {
    slider->touchMoved(sliderValueAt(*slider, point));
  } else if (const auto view = input_.lock(); view && (step.x != 0 || step.y != 0)) {
    const auto window = window_.lock();
    if (!window) return;
    // start set input_ only after the FingerInput cast succeeded on that same view.
    dynamic_cast<FingerInput&>(*view).fingerDragged(window->convertPointToView(from, view.get()),
                                                    window->convertPointToView(point, view.get()));
  } else if (const auto scrollView = scrollView_.lock()) {
    scrollView->dragBy(step, 1);
  } else if (const auto controller = controller_.lock(); controller && (step.x != 0 || step.y != 0)) {
    controller->touchesMoved(inControllerView(*controller, point));
  }
}

void FingerDrag::lift(CGPoint point, CGPoint velocity) {
  if (const auto slider = slider_.lock()) {
    const auto window = window_.lock();
    // touchUp is told whether the finger lifts inside the slider's bounds; with the window gone,
    // the lift counts as outside.
    slider->touchUp(window && slider->bounds().contains(window->convertPointToView(point, slider.get())));
  } else if (const auto scrollView = scrollView_.lock()) {
    // The content runs the other way from the finger.
    scrollView->endDragging({.velocity = {-velocity.x, -velocity.y}});
  } else if (const auto controller = controller_.lock()) {
    controller->touchesEnded(inControllerView(*controller, point));
  }
}

float FingerDrag::sliderValueAt(const UISlider& slider, CGPoint point) const {
  const auto window = window_.lock();
  const CGRect bounds = slider.bounds();
  // With a zero-width slider or a gone window the value stays as it is, and no division by zero
  // happens.
  if (!window || bounds.size.width <= 0) return slider.value();
  const CGPoint inSlider = window->convertPointToView(point, &slider);
  // The value is the finger's fraction across the bounds, clamped to 0..1. For example, with width
  // 200, x 50 gives 0.25 and x 250 gives 1.
  return static_cast<float>(std::clamp<CGFloat>((inSlider.x - bounds.origin.x) / bounds.size.width, 0, 1));
}

CGPoint FingerDrag::inControllerView(const UIViewController& controller, CGPoint point) const {
  const auto window = window_.lock();
  // With the window gone, the point is returned unconverted.
  return window ? window->convertPointToView(point, controller.viewIfLoaded().get()) : point;
}

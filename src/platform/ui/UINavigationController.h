#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UIViewController.h"

// A stack of screens with a bar on top. The stack owns its controllers. A push or pop changes the
// stack at once; while the controller is on screen the appearance calls follow in the phone's
// order (a popped controller is already out of the stack when it hears them), and the transition
// completes as UIViewController describes. A push or pop during a transition is refused with a log.
class UINavigationController : public UIViewController {
 public:
  using Stack = std::vector<std::shared_ptr<UIViewController>>;

  static std::shared_ptr<UINavigationController> create(std::shared_ptr<UIViewController> root = nullptr);
  UINavigationController();

  const Stack& viewControllers() const { return stack_; }
  // Replaces the stack without a transition; the appearance calls follow when on screen.
  void setViewControllers(Stack controllers);
  std::shared_ptr<UIViewController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
  // The top controller, or what the navigation controller presents.
  std::shared_ptr<UIViewController> visibleViewController() const;

  // False when refused: null, already in a stack, or during a transition.
  bool pushViewController(std::shared_ptr<UIViewController> controller, bool animated);
  // The popped controller; null at the root or when refused.
  std::shared_ptr<UIViewController> popViewControllerAnimated(bool animated);
  // The popped controllers, bottom first.
  Stack popToRootViewControllerAnimated(bool animated);

  // Exists from the start with frame (0, 20, W, 44), W the width of this controller's view.
  const std::shared_ptr<UINavigationBar>& navigationBar() const { return bar_; }

  // Whether the tab bar hides while the controller is on screen: it or one below it in this
  // stack (the root excepted) hides the bottom bar when pushed. Always false for a controller not
  // in this stack.
  bool hidesBottomBarFor(const UIViewController& controller) const;

  void loadView() override;
  std::vector<std::shared_ptr<UIViewController>> childrenOnScreen() const override;

 protected:
  void installChildViews() override;
  bool containerTransitionRunning() const override { return transitioning_; }

 private:
  // Puts the stack's top on screen in place of the controller that was (null: none), with the
  // appearance calls when this controller is on screen.
  void transition(const std::shared_ptr<UIViewController>& from, const std::shared_ptr<UIViewController>& to,
                  bool animated);
  bool refuseDuringTransition(const char* operation) const;
  void installView(const std::shared_ptr<UIViewController>& controller);
  void relayout();
  void updateBar();
  void stackChanged();

  Stack stack_;
  std::shared_ptr<UINavigationBar> bar_;
  bool transitioning_ = false;
};

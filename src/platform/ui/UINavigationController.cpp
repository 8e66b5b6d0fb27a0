/*
 * Keeps a stack of child controllers and puts the top one on screen beneath the bar. Each push,
 * pop or replacement edits stack_ first. stackChanged then refreshes the bar's items and the tab
 * bar's visibility, and transition swaps the child views. While this controller is loaded and
 * appearing, transition brackets the swap with begin and end appearance calls and sets
 * transitioning_, so pushes and pops in between are refused until the scheduled completion runs.
 * The container view calls relayout on each frame change to keep the bar and the top view sized to
 * it.
 */
#include "platform/ui/UINavigationController.h"

#include <algorithm>

#include "platform/dispatch/MainThread.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/ui/UILayoutContainerView.h"
#include "platform/ui/UITabBarController.h"

std::shared_ptr<UINavigationController> UINavigationController::create(std::shared_ptr<UIViewController> root) {
  auto navigation = std::make_shared<UINavigationController>();
  // The root goes through setViewControllers, so it becomes a child the same way any later stack
  // does.
  if (root) navigation->setViewControllers({std::move(root)});
  return navigation;
}

UINavigationController::UINavigationController()
    : bar_(UINavigationBar::create(
          {{0, UINavigationBar::kStatusBarHeight}, {kDefaultViewFrame.size.width, UINavigationBar::kHeight}})) {}

void UINavigationController::loadView() {
  // The container calls relayout on each frame change; the bar goes in first so that child views
  // can be inserted beneath it.
  auto container =
      UILayoutContainerView::create(kDefaultViewFrame, weakBind(sharedFrom(this), &UINavigationController::relayout));
  container->addSubview(bar_);
  setView(std::move(container));
  relayout();
}

void UINavigationController::installChildViews() {
  if (const auto top = topViewController()) installView(top);
  updateBar();
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::childrenOnScreen() const {
  if (const auto top = topViewController()) return {top};
  return {};
}

std::shared_ptr<UIViewController> UINavigationController::visibleViewController() const {
  if (auto presented = presentedViewController()) return presented;
  return topViewController();
}

void UINavigationController::setViewControllers(Stack controllers) {
  // Null entries are dropped before the list is used.
  std::erase(controllers, nullptr);
  const auto from = topViewController();
  for (const auto& old : stack_) {
    // Controllers leaving the stack are released here, except the old top, which transition
    // releases once its view is gone.
    if (old != from && std::find(controllers.begin(), controllers.end(), old) == controllers.end()) {
      removeFromParent(old);
    }
  }
  stack_ = std::move(controllers);
  for (const auto& controller : stack_) addChild(controller);
  stackChanged();
  transition(from, topViewController(), false);
}

bool UINavigationController::pushViewController(std::shared_ptr<UIViewController> controller, bool animated) {
  MainThread::assertCurrent();
  if (!controller || refuseDuringTransition("push")) return false;
  // A controller that has a parent or is presented is refused, and this also refuses one already
  // in this stack.
  if (controller->parentViewController() || controller->presentingViewController()) {
    NSLog("Pushing %@, which is already shown, is not supported", controller->className());
    return false;
  }
  const auto from = topViewController();
  stack_.push_back(controller);
  addChild(controller);
  stackChanged();
  transition(from, controller, animated);
  return true;
}

std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(bool animated) {
  MainThread::assertCurrent();
  // Nothing pops at the root or from an empty stack.
  if (stack_.size() < 2 || refuseDuringTransition("pop")) return nullptr;
  auto popped = stack_.back();
  stack_.pop_back();
  stackChanged();
  transition(popped, topViewController(), animated);
  return popped;
}

UINavigationController::Stack UINavigationController::popToRootViewControllerAnimated(bool animated) {
  MainThread::assertCurrent();
  if (stack_.size() < 2 || refuseDuringTransition("pop")) return {};
  const auto from = topViewController();
  // Example: the stack A, B, C becomes A and returns B and C; B is released here, and C through
  // the transition.
  Stack popped(stack_.begin() + 1, stack_.end());
  stack_.resize(1);
  // Only the top one leaves the screen; those between go without a word.
  for (const auto& controller : popped) {
    if (controller != from) removeFromParent(controller);
  }
  stackChanged();
  transition(from, topViewController(), animated);
  return popped;
}

bool UINavigationController::hidesBottomBarFor(const UIViewController& controller) const {
  for (size_t index = 0; index < stack_.size(); ++index) {
    // Index 0 is skipped, so a root that hides the bottom bar never hides it. Example: with A, B
    // (hides), C, asking for C meets B first and answers true, while asking for A answers false.
    if (index > 0 && stack_[index]->hidesBottomBarWhenPushed()) return true;
    if (stack_[index].get() == &controller) return false;
  }
  return false;
}

bool UINavigationController::refuseDuringTransition(const char* operation) const {
  if (!transitioning_) return false;
  NSLog("%s refused: %@ is in a transition", operation, className());
  return true;
}

void UINavigationController::transition(const std::shared_ptr<UIViewController>& from,
                                        const std::shared_ptr<UIViewController>& to, bool animated) {
  // Releases a controller no longer in the stack: its view leaves this container and it leaves
  // this parent; one still in the stack is left alone.
  const auto releaseIfGone = [self = sharedFrom(this)](const std::shared_ptr<UIViewController>& controller) {
    if (!controller || std::find(self->stack_.begin(), self->stack_.end(), controller) != self->stack_.end()) return;
    if (const auto& view = controller->viewIfLoaded(); view && view->superview() == self->viewIfLoaded()) {
      view->removeFromSuperview();
    }
    if (controller->parentViewController().get() == self.get()) removeFromParent(controller);
  };
  if (from == to) return;
  // Not loaded or not appearing: the views swap at once with no appearance calls, and with no view
  // loaded nothing is installed.
  if (!isViewLoaded() || !isAppearing()) {
    if (isViewLoaded() && to) installView(to);
    if (from && from->isViewLoaded() && from->viewIfLoaded()->superview() == viewIfLoaded()) {
      from->viewIfLoaded()->removeFromSuperview();
    }
    releaseIfGone(from);
    return;
  }
  // The new view goes in before the appearance calls begin, so both views are in the container
  // during the transition.
  if (to) installView(to);
  if (from) from->beginAppearanceTransition(false, animated);
  if (to) to->beginAppearanceTransition(true, animated);
  transitioning_ = true;
  scheduleTransition(animated, [self = sharedFrom(this), from, to, releaseIfGone] {
    self->transitioning_ = false;
    // A from that is the top once more keeps its view.
    if (from && from != self->topViewController() && from->viewIfLoaded()) from->viewIfLoaded()->removeFromSuperview();
    if (from) from->endAppearanceTransition();
    if (to) to->endAppearanceTransition();
    releaseIfGone(from);
  });
}

void UINavigationController::installView(const std::shared_ptr<UIViewController>& controller) {
  const auto& container = view();
  const auto& shown = controller->view();
  // The child fills the whole container and sits behind the bar, because it is inserted beneath
  // it.
  shown->setFrame(container->bounds());
  container->insertSubviewBelowSubview(shown, bar_);
}

void UINavigationController::relayout() {
  if (!isViewLoaded()) return;
  const CGRect bounds = viewIfLoaded()->bounds();
  bar_->setFrame({{0, UINavigationBar::kStatusBarHeight}, {bounds.size.width, UINavigationBar::kHeight}});
  // The bar lays out its items for the new width at once instead of waiting for a layout pass.
  bar_->layoutSubviews();
  if (const auto top = topViewController(); top && top->isViewLoaded()) top->viewIfLoaded()->setFrame(bounds);
}

void UINavigationController::updateBar() {
  const auto top = topViewController();
  // The item beneath the top supplies the back button; there is none at the root.
  const auto below = stack_.size() >= 2 ? stack_[stack_.size() - 2] : nullptr;
  // The back button pops with animation, bound to this controller through weakBind.
  auto goBack = [](UINavigationController& self) { self.popViewControllerAnimated(true); };
  bar_->showItems(top ? top->navigationItem() : nullptr, below ? below->navigationItem() : nullptr,
                  weakBind(sharedFrom(this), goBack));
}

void UINavigationController::stackChanged() {
  updateBar();
  if (const auto tabs = tabBarController()) tabs->updateTabBarVisibility();
}

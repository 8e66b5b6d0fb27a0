/*
 * Keeps the window's root controller in its view tree. setRootViewController swaps the root and,
 * once makeKeyAndVisible has made the window visible, takes the old root's view out and installs
 * the new one through installRoot. installRoot sizes the view, puts it at the back, then begins
 * and ends the appearance at once. The window also holds the first responder weakly, and counts
 * display changes with their damage for the painter.
 */
#include "platform/ui/UIWindow.h"

#include <utility>

#include "platform/ui/UIViewController.h"

std::shared_ptr<UIWindow> UIWindow::create(const CGRect& frame) { return std::make_shared<UIWindow>(frame); }

UIWindow::UIWindow(const CGRect& frame) : UIView(frame) {}

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller) {
  if (controller == root_) return;
  auto old = std::exchange(root_, std::move(controller));
  // Before the window is visible the new root is only recorded, and makeKeyAndVisible installs it
  // later.
  if (!visible_) return;
  if (old) {
    old->beginAppearanceTransition(false, false);
    if (old->isViewLoaded()) old->view()->removeFromSuperview();
    old->endAppearanceTransition();
  }
  installRoot();
}

void UIWindow::makeKeyAndVisible() {
  if (visible_) return;
  visible_ = true;
  installRoot();
}

void UIWindow::installRoot() {
  if (!root_) return;
  const auto& view = root_->view();
  view->setFrame(bounds());
  // Index 0 keeps the root's view behind anything already added to the window, such as a splash
  // container.
  insertSubviewAtIndex(view, 0);
  root_->beginAppearanceTransition(true, false);
  root_->endAppearanceTransition();
}

std::shared_ptr<UIViewController> UIWindow::topViewController() const {
  auto top = root_;
  while (top) {
    auto presented = top->presentedViewController();
    if (!presented) break;
    top = std::move(presented);
  }
  return top;
}

std::shared_ptr<UIView> UIWindow::firstResponder() const {
  auto responder = firstResponder_.lock();
  // A responder that has left this window's tree since it was set counts as none.
  return responder && responder->isDescendantOfView(this) ? responder : nullptr;
}

void UIWindow::noteDamage(const std::optional<CGRect>& rect) const {
  ++displayGeneration_;
  if (rect) {
    damage_.add(*rect, bounds().size);
  } else {
    damage_.addWhole();
  }
}

DisplayDamage UIWindow::takeDamage() const { return std::exchange(damage_, DisplayDamage{}); }

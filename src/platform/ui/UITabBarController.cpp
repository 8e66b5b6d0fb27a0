/*
 * Runs a tab bar controller: it keeps one child controller per tab, copies their tab bar items
 * onto the bar, and keeps one selected index that the bar and the view swap share. Every change of
 * selection (setViewControllers, setSelectedIndex or a tap routed from the bar) puts the new view
 * under the tab bar, removes the old one between the begin and end appearance calls, then works
 * out tab bar visibility again. The container view calls relayout, which keeps the bar at the
 * bottom and the selected view at full size.
 */
#include "platform/ui/UITabBarController.h"

#include <algorithm>

#include "platform/foundation/SharedFrom.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/ui/UILayoutContainerView.h"
#include "platform/ui/UINavigationController.h"

namespace {

// The bar spans the full width at the bottom: for bounds of 320 by 480 it sits at y 431 and is 49
// high.
constexpr CGRect tabBarFrameIn(CGRect bounds) {
  return {{0, bounds.size.height - UITabBar::kHeight}, {bounds.size.width, UITabBar::kHeight}};
}

}  // namespace

std::shared_ptr<UITabBarController> UITabBarController::create() { return std::make_shared<UITabBarController>(); }

// The bar exists before the view loads, so setViewControllers can give it items early; loadView
// later adds it to the container.
UITabBarController::UITabBarController() : tabBar_(UITabBar::create(tabBarFrameIn(kDefaultViewFrame))) {}

void UITabBarController::loadView() {
  auto container =
      UILayoutContainerView::create(kDefaultViewFrame, weakBind(sharedFrom(this), &UITabBarController::relayout));
  container->addSubview(tabBar_);
  setView(std::move(container));
  // Taps go through setSelectedIndex, so a tap on the selected tab, or one past the end, does
  // nothing.
  tabBar_->setSelectionHandler(weakBind(sharedFrom(this), &UITabBarController::setSelectedIndex));
  relayout();
}

void UITabBarController::installChildViews() {
  installSelectedView();
  updateTabBarVisibility();
}

std::vector<std::shared_ptr<UIViewController>> UITabBarController::childrenOnScreen() const {
  if (auto selected = selectedViewController()) return {selected};
  return {};
}

void UITabBarController::setViewControllers(Controllers controllers) {
  // Null entries are dropped first, so indexes, children and bar items line up over the same
  // controllers.
  std::erase(controllers, nullptr);
  const auto oldSelected = selectedViewController();
  for (const auto& old : controllers_) {
    if (std::find(controllers.begin(), controllers.end(), old) != controllers.end()) continue;
    removeFromParent(old);
    // The old selected view stays in place until its disappear call has begun, further down.
    if (old != oldSelected && old->isViewLoaded()) old->viewIfLoaded()->removeFromSuperview();
  }
  controllers_ = std::move(controllers);
  std::vector<std::shared_ptr<UITabBarItem>> items;
  for (const auto& controller : controllers_) {
    addChild(controller);
    items.push_back(controller->tabBarItem());
  }
  tabBar_->setItems(std::move(items));

  // Example: with A, B, C and C selected, the new list C, A keeps C, now at index 0; A alone falls
  // back to min(2, 0) = 0; an empty list gives index 0 and no selected controller.
  const auto kept = std::find(controllers_.begin(), controllers_.end(), oldSelected);
  size_t index = controllers_.empty() ? 0 : std::min(selected_, controllers_.size() - 1);
  if (kept != controllers_.end()) index = static_cast<size_t>(kept - controllers_.begin());
  selected_ = index;
  tabBar_->setSelectedIndex(index);
  const auto newSelected = selectedViewController();
  // The same controller is still selected: no view swap and no appearance calls.
  if (newSelected == oldSelected) {
    updateTabBarVisibility();
    return;
  }
  if (isViewLoaded()) installSelectedView();
  // Both begin calls come before the old view leaves and both end calls come after, all
  // unanimated.
  if (isAppearing()) {
    if (oldSelected) oldSelected->beginAppearanceTransition(false, false);
    if (newSelected) newSelected->beginAppearanceTransition(true, false);
  }
  if (oldSelected && oldSelected->isViewLoaded()) oldSelected->viewIfLoaded()->removeFromSuperview();
  if (isAppearing()) {
    if (oldSelected) oldSelected->endAppearanceTransition();
    if (newSelected) newSelected->endAppearanceTransition();
  }
  updateTabBarVisibility();
}

std::shared_ptr<UIViewController> UITabBarController::selectedViewController() const {
  return selected_ < controllers_.size() ? controllers_[selected_] : nullptr;
}

void UITabBarController::setSelectedViewController(const std::shared_ptr<UIViewController>& controller) {
  const auto found = std::find(controllers_.begin(), controllers_.end(), controller);
  if (found != controllers_.end()) setSelectedIndex(static_cast<size_t>(found - controllers_.begin()));
}

void UITabBarController::setSelectedIndex(size_t index) {
  // Reselecting the current tab also returns early, so select only runs with a different, existing
  // tab, and from is never null there.
  if (index >= controllers_.size() || index == selected_) return;
  select(index);
}

void UITabBarController::select(size_t index) {
  const auto from = selectedViewController();
  selected_ = index;
  tabBar_->setSelectedIndex(index);
  const auto to = selectedViewController();
  if (isViewLoaded()) installSelectedView();
  const bool onScreen = isAppearing();
  if (onScreen) {
    from->beginAppearanceTransition(false, false);
    to->beginAppearanceTransition(true, false);
  }
  if (from->isViewLoaded()) from->viewIfLoaded()->removeFromSuperview();
  if (onScreen) {
    from->endAppearanceTransition();
    to->endAppearanceTransition();
  }
  updateTabBarVisibility();
}

bool UITabBarController::showsTabBarFor(const UIViewController& controller) const {
  const auto navigation = controller.navigationController();
  return !(navigation && navigation->hidesBottomBarFor(controller));
}

// Only a navigation controller tab can hide the bar, through its top controller; any other tab, or
// an empty stack, shows it.
void UITabBarController::updateTabBarVisibility() {
  const auto navigation = std::dynamic_pointer_cast<UINavigationController>(selectedViewController());
  const auto top = navigation ? navigation->topViewController() : nullptr;
  tabBar_->setHidden(top && !showsTabBarFor(*top));
}

void UITabBarController::installSelectedView() {
  const auto selected = selectedViewController();
  if (!selected) return;
  const auto& container = view();
  const auto& shown = selected->view();
  shown->setFrame(container->bounds());
  // Inserted below the tab bar, so the bar draws over the bottom of the full-size view.
  container->insertSubviewBelowSubview(shown, tabBar_);
}

void UITabBarController::relayout() {
  if (!isViewLoaded()) return;
  const CGRect bounds = viewIfLoaded()->bounds();
  tabBar_->setFrame(tabBarFrameIn(bounds));
  // Called directly so the buttons take the new width now rather than on a later pass.
  tabBar_->layoutSubviews();
  if (const auto selected = selectedViewController(); selected && selected->isViewLoaded()) {
    selected->viewIfLoaded()->setFrame(bounds);
  }
}

#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/ui/UITabBar.h"
#include "platform/ui/UIViewController.h"

// Tabs: owns one controller per tab and shows the selected one above the tab bar. Selecting a tab
// (from code or a tap on the bar) sends the old tab disappear and the new one appear calls at once
// when the tab bar controller is on screen; only the selected tab's view is loaded. The tab bar
// hides while the selected navigation stack holds a controller that hides the bottom bar.
class UITabBarController : public UIViewController {
 public:
  using Controllers = std::vector<std::shared_ptr<UIViewController>>;

  static std::shared_ptr<UITabBarController> create();
  UITabBarController();

  const Controllers& viewControllers() const { return controllers_; }
  // The selected controller stays selected when it is kept (its index may move); otherwise the tab
  // at the old index (the last one when past the end) is selected.
  void setViewControllers(Controllers controllers);

  // 0 when there are no tabs.
  size_t selectedIndex() const { return selected_; }
  // An index past the end is ignored.
  void setSelectedIndex(size_t index);
  std::shared_ptr<UIViewController> selectedViewController() const;
  // A controller that is not a tab is ignored.
  void setSelectedViewController(const std::shared_ptr<UIViewController>& controller);

  const std::shared_ptr<UITabBar>& tabBar() const { return tabBar_; }
  bool isTabBarHidden() const { return tabBar_->isHidden(); }
  // Whether the tab bar shows while the controller (one of this tab bar's, at any depth) is on
  // screen.
  bool showsTabBarFor(const UIViewController& controller) const;
  // Called by the navigation controllers of the tabs when their stacks change.
  void updateTabBarVisibility();

  void loadView() override;
  std::vector<std::shared_ptr<UIViewController>> childrenOnScreen() const override;

 protected:
  void installChildViews() override;

 private:
  void select(size_t index);
  void installSelectedView();
  void relayout();

  Controllers controllers_;
  size_t selected_ = 0;
  std::shared_ptr<UITabBar> tabBar_;
};

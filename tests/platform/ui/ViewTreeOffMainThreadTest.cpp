/*
 * Checks that every listed change aborts when it is called off the main thread: tree and layer
 * edits, loading a controller's view, navigation and presentation transitions, showing an alert,
 * and showing or hiding a HUD. The objects are built on the main thread first, so each lambda
 * makes only the one call named beside it. They are a window with one subview, a plain controller,
 * a navigation stack two deep and a HUD.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/CALayer.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"
#include "support/OffMainThread.h"
#include "support/VirtualTime.h"

namespace {

TEST(ViewTreeOffMainThreadTest, TreeChangesScreenTransitionsAlertsAndTheOverlayAbortOffTheMainThread) {
  VirtualTime time;
  auto window = UIView::create();
  auto shown = UIView::create();
  window->addSubview(shown);
  auto screen = std::make_shared<UIViewController>();
  auto navigation = UINavigationController::create(std::make_shared<UIViewController>());
  // The push leaves the stack two controllers deep, so the pops below have something to remove.
  navigation->pushViewController(std::make_shared<UIViewController>(), false);
  // The HUD is made here on the main thread, so its entries test only show and hide.
  auto hud = ProgressHUD::showHUDAddedTo(window, false);

  // Each label names the call its lambda makes. The lambdas capture by reference the objects made
  // above.
  expectEachAbortsOffTheMainThread({
      {"UIView::addSubview", [&] { window->addSubview(UIView::create()); }},
      {"UIView::insertSubviewAtIndex", [&] { window->insertSubviewAtIndex(UIView::create(), 0); }},
      {"UIView::insertSubviewAboveSubview", [&] { window->insertSubviewAboveSubview(UIView::create(), shown); }},
      {"UIView::insertSubviewBelowSubview", [&] { window->insertSubviewBelowSubview(UIView::create(), shown); }},
      {"UIView::bringSubviewToFront", [&] { window->bringSubviewToFront(shown); }},
      {"UIView::sendSubviewToBack", [&] { window->sendSubviewToBack(shown); }},
      {"UIView::removeFromSuperview", [&] { shown->removeFromSuperview(); }},
      {"CALayer::addSublayer", [&] { window->layer()->addSublayer(CALayer::layer()); }},
      {"CALayer::removeFromSuperlayer", [&] { shown->layer()->removeFromSuperlayer(); }},
      {"UIViewController::view", [&] { screen->view(); }},
      {"UINavigationController::pushViewController",
       [&] { navigation->pushViewController(std::make_shared<UIViewController>(), false); }},
      {"UINavigationController::popViewControllerAnimated", [&] { navigation->popViewControllerAnimated(false); }},
      {"UINavigationController::popToRootViewControllerAnimated",
       [&] { navigation->popToRootViewControllerAnimated(false); }},
      {"UIViewController::presentViewController",
       [&] { navigation->presentViewController(std::make_shared<UIViewController>(), false, nullptr); }},
      {"UIViewController::dismissViewControllerAnimated",
       [&] { navigation->dismissViewControllerAnimated(false, nullptr); }},
      {"AlertStack::push", [] { UIAlertView::create("提示", "网络异常", {}, "确定")->show(); }},
      {"ProgressHUD::show", [&] { hud->show(false); }},
      {"ProgressHUD::hide", [&] { hud->hide(false); }},
  });
}

}  // namespace

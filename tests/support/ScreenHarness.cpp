/*
 * Builds the screen harness on an AppSandbox. The constructor creates and installs a stub context,
 * registers the storyboard and makes a delegate that takes the window's orientation from that
 * context. show wraps a screen in the chosen host, then either launches the app or swaps the key
 * window's root. The lookup methods all start from the shared application's key window, so they
 * reflect whatever show or restart left there. until and untilNoReplyIsOnItsWay drive the
 * sandbox's main loop with the kHangGuard limit, and advance moves its virtual clock.
 */
#include "support/ScreenHarness.h"

#include "platform/net/HttpEngine.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationDelegate.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

namespace {

// The app's window rule: landscape right while the player is on screen, portrait otherwise.
class HarnessDelegate : public UIApplicationDelegate {
 public:
  explicit HarnessDelegate(std::shared_ptr<StubAppContext> context) : context_(std::move(context)) {}

  std::optional<UIInterfaceOrientationMask> applicationSupportedInterfaceOrientations(UIApplication&,
                                                                                      const UIWindow&) override {
    // The context is read on every query, so a test that flips playerOnScreen changes the answer
    // without showing the screen again.
    return context_->inPlayer() ? UIInterfaceOrientationMaskLandscapeRight : UIInterfaceOrientationMaskPortrait;
  }

 private:
  std::shared_ptr<StubAppContext> context_;
};

// Window returns the screen itself and Navigation wraps it. TabBar makes that navigation
// controller the only tab and gives it the screen's tab bar item, so the tab carries the screen's
// item.
std::shared_ptr<UIViewController> rootFor(const std::shared_ptr<UIViewController>& screen, ScreenHarness::Host host) {
  if (host == ScreenHarness::Host::Window) return screen;
  auto navigation = UINavigationController::create(screen);
  if (host == ScreenHarness::Host::Navigation) return navigation;
  navigation->setTabBarItem(screen->tabBarItem());
  auto tabs = UITabBarController::create();
  tabs->setViewControllers({navigation});
  return tabs;
}

}  // namespace

ScreenHarness::ScreenHarness()
    : context_(StubAppContext::create()),
      storyboard_(UIStoryboard::create(kStoryboardName)),
      delegate_(std::make_shared<HarnessDelegate>(context_)) {
  UIStoryboard::registerStoryboard(storyboard_);
}

ScreenHarness& ScreenHarness::segue(const std::string& identifier, UIStoryboardSegueKind kind,
                                    UIStoryboard::Factory destination) {
  storyboard_->registerScene(identifier, std::move(destination));
  storyboard_->registerSegue(identifier, kind, identifier);
  return *this;
}

void ScreenHarness::show(std::shared_ptr<UIViewController> screen, Host host) {
  if (!screen->storyboard()) screen->setStoryboard(storyboard_);
  auto root = rootFor(screen, host);
  // Only the first show launches the application with the delegate; later shows just replace the
  // root of the same key window.
  if (const auto shown = window()) {
    shown->setRootViewController(std::move(root));
  } else {
    UIApplication::sharedApplication().launch(delegate_, std::move(root));
  }
  layout();
}

void ScreenHarness::restart() {
  sandbox_.restart();
  // These are installed again after the sandbox restarts, so the next show finds this context and
  // storyboard.
  AppContext::install(context_);
  UIStoryboard::registerStoryboard(storyboard_);
}

std::shared_ptr<UIWindow> ScreenHarness::window() const { return UIApplication::sharedApplication().keyWindow(); }

std::shared_ptr<UINavigationController> ScreenHarness::navigation() const {
  const auto shown = window();
  auto root = shown ? shown->rootViewController() : nullptr;
  // A tab bar root is looked through to its selected tab. For Host::Window with a plain screen
  // both casts give null.
  if (const auto tabs = std::dynamic_pointer_cast<UITabBarController>(root)) root = tabs->selectedViewController();
  return std::dynamic_pointer_cast<UINavigationController>(root);
}

std::shared_ptr<UIViewController> ScreenHarness::topController() const {
  // A navigation controller's top takes precedence; with none on screen, the window's root is the
  // top.
  if (const auto shown = navigation()) return shown->topViewController();
  const auto shown = window();
  return shown ? shown->rootViewController() : nullptr;
}

std::shared_ptr<UIViewController> ScreenHarness::presentedController() const {
  const auto shown = window();
  if (!shown || !shown->rootViewController()) return nullptr;
  return shown->rootViewController()->presentedViewController();
}

ViewDriver ScreenHarness::driver() const { return ViewDriver(window()); }

TouchScreen ScreenHarness::touchScreen() const { return TouchScreen(window()); }

bool ScreenHarness::until(const std::function<bool()>& condition) {
  return time().loop().runUntil(condition, kHangGuard);
}

bool ScreenHarness::untilNoReplyIsOnItsWay() {
  // Waits first for the engine's transfer count to reach zero, then drains what those replies
  // queued on the main loop. A timeout returns false and skips the draining.
  if (!until([] { return HttpEngine::shared().transfersInFlight() == 0; })) return false;
  time().loop().runUntilIdle();
  return true;
}

void ScreenHarness::advance(double seconds) { time().loop().advance(seconds); }

void ScreenHarness::layout() {
  if (const auto shown = window()) shown->layoutIfNeeded();
}

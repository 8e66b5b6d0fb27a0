/*
 * Checks the ScreenHarness itself. show must put a screen in each kind of host, loaded and
 * appeared exactly once, and a second show must replace the first. Registered segues must push or
 * present new screens, and restart must keep saved defaults, the context, the storyboard and
 * backend addresses. Destroying the harness must clear every global it set. CountingScreen tallies
 * life-cycle calls and OtherScreen is the segue destination.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/context/AppSettings.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/net/NetworkState.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "support/ScreenHarness.h"

namespace {

// Counts its life-cycle calls.
class CountingScreen : public UIViewController {
 public:
  static std::shared_ptr<CountingScreen> create() { return std::make_shared<CountingScreen>(); }

  void viewDidLoad() override { ++loads; }
  void viewWillAppear(bool) override { ++willAppear; }
  void viewDidAppear(bool) override { ++didAppear; }
  void viewDidDisappear(bool) override { ++didDisappear; }

  int loads = 0;
  int willAppear = 0;
  int didAppear = 0;
  int didDisappear = 0;
};

class OtherScreen : public UIViewController {
 public:
  static std::shared_ptr<OtherScreen> create() { return std::make_shared<OtherScreen>(); }
};

TEST(ScreenHarnessTest, AShownScreenIsOnTopLaidOutInTheKeyWindowAndAppearsOnce) {
  using Host = ScreenHarness::Host;
  for (const Host host : {Host::Navigation, Host::TabBar, Host::Window}) {
    // Labels any failure with the host's enum value, since one loop covers all three hosts.
    SCOPED_TRACE(static_cast<int>(host));
    // A fresh harness on each pass, so no window carries over from one host to the next.
    ScreenHarness harness;
    const auto screen = harness.show<CountingScreen>(host);

    EXPECT_EQ(screen->loads, 1);
    EXPECT_EQ(screen->willAppear, 1);
    EXPECT_EQ(screen->didAppear, 1);
    ASSERT_TRUE(harness.window());
    EXPECT_TRUE(harness.window()->isKeyWindow());
    EXPECT_EQ(screen->view()->window(), harness.window());
    EXPECT_EQ(harness.top(), screen);
    EXPECT_EQ(screen->storyboard(), harness.storyboard());
    // Only Window has no navigation controller, and only TabBar puts a tab bar controller above
    // the screen.
    EXPECT_EQ(harness.navigation() != nullptr, host != Host::Window);
    EXPECT_EQ(screen->tabBarController() != nullptr, host == Host::TabBar);
  }
}

TEST(ScreenHarnessTest, ASecondScreenTakesTheWindowFromTheFirst) {
  ScreenHarness harness;
  const auto first = harness.show<CountingScreen>();
  const auto second = harness.show<CountingScreen>();

  // When the root is replaced, the first screen's view leaves the window and gets one disappear
  // call.
  EXPECT_EQ(first->didDisappear, 1);
  EXPECT_EQ(first->view()->window(), nullptr);
  EXPECT_EQ(second->didAppear, 1);
  EXPECT_EQ(harness.top(), second);
}

TEST(ScreenHarnessTest, SeguesReachNewScreensOfTheirClassesPushedOrPresented) {
  ScreenHarness harness;
  harness.segue<OtherScreen>("toOther");
  harness.segue("toModal", UIStoryboardSegueKind::Modal,
                [] { return UINavigationController::create(OtherScreen::create()); });
  const auto screen = harness.show<CountingScreen>();

  ASSERT_TRUE(screen->performSegueWithIdentifier("toOther"));
  // Moving virtual time on by the transition duration finishes the animated push before top is
  // checked.
  harness.advance(UIViewController::kTransitionDuration);
  EXPECT_TRUE(harness.top<OtherScreen>());
  // Pops back without animation so the next segue starts from the original screen.
  harness.navigation()->popViewControllerAnimated(false);
  harness.advance(UIViewController::kTransitionDuration);

  ASSERT_TRUE(screen->performSegueWithIdentifier("toModal"));
  harness.advance(UIViewController::kTransitionDuration);
  EXPECT_TRUE(harness.presented<OtherScreen>());
  // Both lookups succeed: presented returns the navigation controller itself when asked for that
  // class, and its top when asked for OtherScreen.
  EXPECT_TRUE(harness.presented<UINavigationController>());
  EXPECT_EQ(harness.top(), screen) << "a presentation pushes nothing";
}

TEST(ScreenHarnessTest, ARestartKeepsTheHomesFilesTheBackendTheContextAndTheStoryboard) {
  ScreenHarness harness;
  harness.show<CountingScreen>();
  auto defaults = NSUserDefaults::standardUserDefaults();
  defaults->setObject("kept", "written");
  defaults->synchronize();
  // This value is set but never synchronised, so the restart must lose it.
  defaults->setObject("lost", "unwritten");

  harness.restart();
  EXPECT_FALSE(harness.window());
  EXPECT_EQ(NSUserDefaults::standardUserDefaults()->objectForKey("written"), "kept");
  EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->objectForKey("unwritten").is_null());
  // Compares addresses, so the current context must be the harness's own object.
  EXPECT_EQ(AppContext::current().get(), &harness.context());
  EXPECT_EQ(UIStoryboard::storyboardWithName(ScreenHarness::kStoryboardName), harness.storyboard());
  EXPECT_EQ(NetworkState::current(), NetworkStatus::ReachableViaWiFi);
  for (const auto backend :
       {AppSettings::Backend::Content, AppSettings::Backend::Report, AppSettings::Backend::Stream}) {
    EXPECT_EQ(AppSettings::current().scriptAddress(backend, "init.php"), harness.server().url("/init.php"));
  }
}

TEST(ScreenHarnessTest, NothingOfAHarnessOutlivesIt) {
  // A weak pointer watches the screen without keeping it alive, so its expiry shows the harness
  // let go of it.
  std::weak_ptr<CountingScreen> screen;
  {
    ScreenHarness harness;
    // A non-default switch, so reading inReview as false afterwards shows the stub is no longer
    // the current context.
    harness.context().switches.inReview = true;
    harness.segue<OtherScreen>("toOther");
    screen = harness.show<CountingScreen>(ScreenHarness::Host::TabBar);
    screen.lock()->performSegueWithIdentifier("toOther");
    harness.advance(UIViewController::kTransitionDuration);
  }
  EXPECT_TRUE(screen.expired());
  EXPECT_FALSE(UIApplication::sharedApplication().keyWindow());
  EXPECT_FALSE(UIStoryboard::storyboardWithName(ScreenHarness::kStoryboardName));
  EXPECT_FALSE(AppContext::current()->inReview());
}

}  // namespace

/*
 * Exercises view controllers: lazy view loading, present and dismiss with their appearance
 * callbacks, overlays, refusal while busy, and layout guide lengths. PresentationTest puts a
 * recording screen inside a navigation controller inside a tab shell, places the shell's view in a
 * window and brings it on screen. VirtualTime drives the transitions: an animated one finishes
 * after advancing by kTransitionDuration, and an unanimated one after a single loop turn.
 */
#include <gtest/gtest.h>

#include "platform/ui/RecordingController.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "support/LogCapture.h"
#include "support/VirtualTime.h"

namespace {

using Log = std::vector<std::string>;

TEST(UIViewControllerTest, ViewLoadsOnFirstUseWithTheInputsSetBefore) {
  struct Screen : UIViewController {
    std::string vid;
    std::string seen;
    int loads = 0;
    void viewDidLoad() override {
      ++loads;
      seen = vid;
    }
  };
  auto screen = std::make_shared<Screen>();
  // vid is set before the first view() call, so viewDidLoad is expected to see "42". The second
  // view() call below checks that loading happens once and that the same view comes back.
  screen->vid = "42";
  EXPECT_FALSE(screen->isViewLoaded());

  const auto view = screen->view();
  screen->view();

  EXPECT_TRUE(screen->isViewLoaded());
  EXPECT_EQ(screen->view(), view);
  EXPECT_EQ(screen->seen, "42");
  EXPECT_EQ(screen->loads, 1);
  EXPECT_EQ(view->frame(), UIViewController::kDefaultViewFrame);
}

// The presenter is a tab shell with a navigation stack, as the app's window holds.
class PresentationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = std::make_shared<RecordingController>("screen", log);
    navigation = UINavigationController::create(screen);
    tabs = UITabBarController::create();
    tabs->setViewControllers({navigation});
    window->addSubview(tabs->view());
    putOnScreen(*tabs);
    // Clearing the log here drops the callbacks from putting the shell on screen, so each test's
    // expected log starts with its own actions.
    log->clear();
  }

  VirtualTime time;
  std::shared_ptr<Log> log = std::make_shared<Log>();
  std::shared_ptr<UIWindow> window = UIWindow::create(UIViewController::kDefaultViewFrame);
  std::shared_ptr<RecordingController> screen;
  std::shared_ptr<UINavigationController> navigation;
  std::shared_ptr<UITabBarController> tabs;
};

TEST_F(PresentationTest, PresentAndDismissCallInOrderAndReleaseThePresented) {
  std::weak_ptr<UIViewController> weakPlayer;
  {
    auto player = std::make_shared<RecordingController>("player", log);
    weakPlayer = player;
    ASSERT_TRUE(screen->presentViewController(player, true, [this] { log->push_back("presented"); }));
  }
  EXPECT_EQ(screen->presentedViewController(), weakPlayer.lock());
  EXPECT_EQ(tabs->presentedViewController(), weakPlayer.lock()) << "the outermost container presents";
  // The animated present finishes only after the full transition time. The expected order loads
  // the player first, runs both will- callbacks before both did- callbacks, and calls the
  // completion last.
  time.loop().advance(UIViewController::kTransitionDuration);
  EXPECT_EQ(*log, (Log{"player.viewDidLoad", "screen.willDisappear", "player.willAppear", "screen.didDisappear",
                       "player.didAppear", "presented"}));
  ASSERT_EQ(window->subviews().size(), 1u);
  EXPECT_EQ(window->subviews()[0], weakPlayer.lock()->viewIfLoaded()) << "full screen covers the tabs";
  log->clear();

  ASSERT_TRUE(weakPlayer.lock()->dismissViewControllerAnimated(false, [this] { log->push_back("dismissed"); }));
  // Even an unanimated dismiss is expected to finish on the next loop turn, not inside the call.
  time.loop().runOnce();

  EXPECT_EQ(*log,
            (Log{"player.willDisappear", "screen.willAppear", "player.didDisappear", "screen.didAppear", "dismissed"}));
  EXPECT_FALSE(screen->presentedViewController());
  EXPECT_TRUE(weakPlayer.expired());
  ASSERT_EQ(window->subviews().size(), 1u);
  EXPECT_EQ(window->subviews()[0], tabs->viewIfLoaded());
}

// An overlay presented from a screen stands in front of the whole window, whatever the screens
// bring forward later; it goes with the presentation its screen belongs to and stays otherwise.
TEST_F(PresentationTest, AnOverlayCoversTheWindowAndGoesWhenItsPresentersPresentationIsDismissed) {
  const auto screenAd = UIView::create();
  screen->presentOverlay(screenAd);
  const auto player = UIViewController::create();
  ASSERT_TRUE(screen->presentViewController(player, false));
  time.loop().runOnce();
  const auto playerAd = UIView::create();
  player->presentOverlay(playerAd);
  // Adding a subview to the player's view after the overlay checks that the overlay stays
  // frontmost in the window.
  player->view()->addSubview(UIView::create());
  EXPECT_EQ(window->subviews().back(), playerAd);
  EXPECT_EQ(playerAd->frame(), window->bounds());

  ASSERT_TRUE(player->dismissViewControllerAnimated(false));
  time.loop().runOnce();
  EXPECT_FALSE(playerAd->superview()) << "the player's ad goes with the player";
  EXPECT_EQ(screenAd->superview(), window) << "the screen's stays until it is closed";
}

TEST_F(PresentationTest, PresentingWhileBusyIsRefusedWithALogLine) {
  LogCapture console;
  const auto first = UIViewController::create();
  ASSERT_TRUE(screen->presentViewController(first, true));
  // The first present is animated, so it is still in transition here. The second refusal below
  // comes after that transition has completed. Each refusal writes one line, which gives the count
  // of two.
  EXPECT_FALSE(screen->presentViewController(UIViewController::create(), false)) << "during the transition";
  time.loop().advance(UIViewController::kTransitionDuration);
  EXPECT_FALSE(screen->presentViewController(UIViewController::create(), false)) << "already presenting";
  EXPECT_EQ(console.lines().size(), 2u);
  EXPECT_TRUE(console.contains("which is already presenting"));
  EXPECT_EQ(screen->presentedViewController(), first);
}

TEST_F(PresentationTest, LayoutGuideLengthsFollowTheBars) {
  const auto plain = UIViewController::create();
  const auto bareNavigation = UINavigationController::create(UIViewController::create());
  struct Case {
    const char* what;
    std::shared_ptr<UIViewController> controller;
    CGFloat top;
    CGFloat bottom;
  };
  // A navigation bar adds 64 to the top guide and a tab bar adds 49 to the bottom one. A
  // controller shown alone, and the tab shell itself, get 0 for both.
  const Case cases[] = {
      {"in a navigation controller in tabs", screen, 64, 49},
      {"alone", plain, 0, 0},
      {"in a navigation controller alone", bareNavigation->topViewController(), 64, 0},
      {"the tab shell itself", tabs, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.controller->topLayoutGuide()->length(), c.top) << c.what;
    EXPECT_EQ(c.controller->bottomLayoutGuide()->length(), c.bottom) << c.what;
  }
  // The top guide is laid out in the controller's own view.
  EXPECT_EQ(screen->topLayoutGuide()->layoutSuperview(), screen->viewIfLoaded());
}

}  // namespace

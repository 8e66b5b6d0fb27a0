/*
 * Tests the tab shell built from the main storyboard. It checks the tabs with their images, titles
 * and selected colour with and without the inreview switch, the orientation rules, and the segues
 * from the home screen. launch() instantiates the storyboard's initial controller and shows it in
 * the harness window. The harness's StubAppContext supplies the switches and player state the
 * shell reads, so tests set context fields before or after launch as each check needs. Tab records
 * each tab's first screen class, title and image name, so a whole shell compares in one
 * expectation.
 */
#include "app/MainViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppStoryboard.h"
#include "browse/DetailViewController.h"
#include "browse/SearchViewController.h"
#include "browse/WebViewController.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBarItem.h"
#include "platform/ui/UIWindow.h"
#include "support/ScreenHarness.h"
#include "user/MyFavViewController.h"

namespace {

class MainViewControllerTest : public ::testing::Test {
 protected:
  std::shared_ptr<MainViewController> launch() {
    auto shell = std::dynamic_pointer_cast<MainViewController>(
        AppStoryboard::registerMain()->instantiateInitialViewController());
    harness.show(shell, ScreenHarness::Host::Window);
    return shell;
  }

  ScreenHarness harness;
  StubAppContext& context = harness.context();
};

struct Tab {
  std::string screen;
  std::string title;
  std::string image;
  bool operator==(const Tab&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Tab& tab) {
  return out << tab.screen << " \"" << tab.title << "\" " << tab.image;
}

TEST_F(MainViewControllerTest, TheShellHasItsTabsInOrderAndLeavesOutTheLocalLibraryInReview) {
  const Tab home{"HomeViewController", "首页", "home"};
  const Tab channels{"CategoryViewController", "频道", "list"};
  const Tab local{"LocalViewController", "本地", "local"};
  const Tab settings{"SettingViewController", "更多", "setting"};
  struct Case {
    bool review;
    std::vector<Tab> tabs;
  };
  // Each case sets inreview on the stub context before launching, and harness.restart() at the end
  // lets the next case build a fresh shell.
  for (const auto& [review, expected] : {Case{false, {home, channels, local, settings}},
                                         Case{true, {home, channels, settings}}}) {
    SCOPED_TRACE(review ? "in review" : "not in review");
    context.switches.inReview = review;
    auto shell = launch();

    std::vector<Tab> tabs;
    for (const auto& tab : shell->viewControllers()) {
      auto navigation = std::dynamic_pointer_cast<UINavigationController>(tab);
      ASSERT_NE(navigation, nullptr);
      const auto& item = tab->tabBarItem();
      ASSERT_NE(item->image(), nullptr);
      ASSERT_NE(item->selectedImage(), nullptr);
      EXPECT_EQ(item->selectedImage()->name(), item->image()->name() + "_cur");
      EXPECT_EQ(item->image()->renderingMode(), UIImageRenderingMode::AlwaysOriginal);
      EXPECT_EQ(item->selectedImage()->renderingMode(), UIImageRenderingMode::AlwaysOriginal);
      EXPECT_EQ(item->titleTextAttributes(UIControlStateSelected)->foregroundColor,
                UIColor::colorWithRed(187 / 255.0, 167 / 255.0, 63 / 255.0, 1));
      tabs.push_back({navigation->viewControllers().at(0)->className(), item->title(), item->image()->name()});
    }
    EXPECT_EQ(tabs, expected);
    EXPECT_EQ(harness.window()->rootViewController(), shell);
    harness.restart();
  }
}

TEST_F(MainViewControllerTest, TheShellStaysPortraitAndTurnsOnlyWithoutThePlayer) {
  auto shell = launch();
  // Only portrait is allowed, and autorotation is allowed until the context reports the player on
  // screen. The same shell answers differently once the flag changes, so the answer is read on
  // each call.
  EXPECT_EQ(shell->supportedInterfaceOrientations(), UIInterfaceOrientationMaskPortrait);
  EXPECT_TRUE(shell->shouldAutorotate());
  context.playerOnScreen = true;
  EXPECT_FALSE(shell->shouldAutorotate());
}

TEST_F(MainViewControllerTest, TheDetailSegueFromHomePushesTheDetailScreenBehindAnImageOnlyBackButton) {
  auto shell = launch();
  auto navigation = harness.navigation();
  ASSERT_NE(navigation, nullptr);
  auto home = navigation->viewControllers().at(0);
  ASSERT_TRUE(home->performSegueWithIdentifier("toDetail"));
  harness.advance(UIViewController::kTransitionDuration);

  EXPECT_NE(harness.top<DetailViewController>(), nullptr);
  const auto& back = navigation->navigationBar()->backButton();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->currentTitle(), std::nullopt);
  EXPECT_EQ(back->currentImage()->name(), "nav_icon_back");
}

TEST_F(MainViewControllerTest, SeguesFromHomeReachScreensOfTheirClassesBeforeTheirScreensAreBuilt) {
  auto shell = launch();
  auto navigation = harness.navigation();
  ASSERT_NE(navigation, nullptr);
  auto home = navigation->viewControllers().at(0);

  // Each segue starts from the home screen, and each pushed screen is popped without animation
  // before the next segue.
  ASSERT_TRUE(home->performSegueWithIdentifier("toSearch"));
  harness.advance(UIViewController::kTransitionDuration);
  EXPECT_NE(harness.top<SearchViewController>(), nullptr);
  navigation->popViewControllerAnimated(false);
  harness.advance(UIViewController::kTransitionDuration);

  ASSERT_TRUE(home->performSegueWithIdentifier("toFavorite"));
  harness.advance(UIViewController::kTransitionDuration);
  EXPECT_NE(harness.top<MyFavViewController>(), nullptr);
  navigation->popViewControllerAnimated(false);
  harness.advance(UIViewController::kTransitionDuration);

  // toWeb presents a navigation controller wrapping the web screen rather than pushing onto the
  // home stack.
  ASSERT_TRUE(home->performSegueWithIdentifier("toWeb"));
  harness.advance(UIViewController::kTransitionDuration);
  ASSERT_NE(harness.presented<UINavigationController>(), nullptr);
  EXPECT_NE(harness.presented<WebViewController>(), nullptr);
}

}  // namespace

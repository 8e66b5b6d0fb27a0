#include "app/MainViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppStoryboard.h"
#include "browse/DetailViewController.h"
#include "browse/SearchViewController.h"
#include "browse/WebViewController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationDelegate.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITabBarItem.h"
#include "platform/ui/UIWindow.h"
#include "support/StubAppContext.h"
#include "support/TempHome.h"
#include "support/VirtualTime.h"
#include "user/MyFavViewController.h"

namespace {

class MainViewControllerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    UIApplication::sharedApplication().reset();
    UIStoryboard::resetRegistry();
    UIBarButtonItem::resetAppearance();
    UIScreen::mainScreen().reset();
  }

  std::shared_ptr<MainViewController> launch() {
    auto shell = std::dynamic_pointer_cast<MainViewController>(
        AppStoryboard::registerMain()->instantiateInitialViewController());
    UIApplication::sharedApplication().launch(delegate, shell);
    time.loop().runOnce();
    return shell;
  }

  // The home tab asks the backend as it loads, which reads the device id from the app home.
  TempHome appHome;
  VirtualTime time;
  std::shared_ptr<UIApplicationDelegate> delegate = std::make_shared<UIApplicationDelegate>();
  std::shared_ptr<StubAppContext> context = StubAppContext::create();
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
  for (const auto& [review, expected] : {Case{false, {home, channels, local, settings}},
                                         Case{true, {home, channels, settings}}}) {
    SCOPED_TRACE(review ? "in review" : "not in review");
    context->switches.inReview = review;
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
    EXPECT_EQ(UIApplication::sharedApplication().keyWindow()->rootViewController(), shell);
    TearDown();
  }
}

TEST_F(MainViewControllerTest, TheShellStaysPortraitAndTurnsOnlyWithoutThePlayer) {
  auto shell = launch();
  EXPECT_EQ(shell->supportedInterfaceOrientations(), UIInterfaceOrientationMaskPortrait);
  EXPECT_TRUE(shell->shouldAutorotate());
  context->playerOnScreen = true;
  EXPECT_FALSE(shell->shouldAutorotate());
}

TEST_F(MainViewControllerTest, TheDetailSegueFromHomePushesTheDetailScreenBehindAnImageOnlyBackButton) {
  auto shell = launch();
  auto navigation = std::dynamic_pointer_cast<UINavigationController>(shell->selectedViewController());
  ASSERT_NE(navigation, nullptr);
  auto home = navigation->viewControllers().at(0);
  ASSERT_TRUE(home->performSegueWithIdentifier("toDetail"));
  time.loop().advance(UIViewController::kTransitionDuration);

  EXPECT_NE(std::dynamic_pointer_cast<DetailViewController>(navigation->viewControllers().back()), nullptr);
  const auto& back = navigation->navigationBar()->backButton();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->currentTitle(), std::nullopt);
  EXPECT_EQ(back->currentImage()->name(), "nav_icon_back");
}

TEST_F(MainViewControllerTest, SeguesFromHomeReachScreensOfTheirClassesBeforeTheirScreensAreBuilt) {
  auto shell = launch();
  auto navigation = std::dynamic_pointer_cast<UINavigationController>(shell->selectedViewController());
  ASSERT_NE(navigation, nullptr);
  auto home = navigation->viewControllers().at(0);

  ASSERT_TRUE(home->performSegueWithIdentifier("toSearch"));
  time.loop().advance(UIViewController::kTransitionDuration);
  EXPECT_NE(std::dynamic_pointer_cast<SearchViewController>(navigation->topViewController()), nullptr);
  navigation->popViewControllerAnimated(false);
  time.loop().advance(UIViewController::kTransitionDuration);

  ASSERT_TRUE(home->performSegueWithIdentifier("toFavorite"));
  time.loop().advance(UIViewController::kTransitionDuration);
  EXPECT_NE(std::dynamic_pointer_cast<MyFavViewController>(navigation->topViewController()), nullptr);
  navigation->popViewControllerAnimated(false);
  time.loop().advance(UIViewController::kTransitionDuration);

  ASSERT_TRUE(home->performSegueWithIdentifier("toWeb"));
  time.loop().advance(UIViewController::kTransitionDuration);
  const auto presented = std::dynamic_pointer_cast<UINavigationController>(shell->presentedViewController());
  ASSERT_NE(presented, nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<WebViewController>(presented->topViewController()), nullptr);
}

}  // namespace

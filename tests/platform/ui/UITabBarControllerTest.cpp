/*
 * Tests a tab bar controller whose tabs are navigation controllers around recording screens, each
 * appending "name.event" lines to one shared log. makeTabs builds the tabs in order and keeps each
 * root screen in screens, so screens[i] is the root of tab i. The tests cover loading only the
 * selected tab, the appearance order on a tap, and selection from code. They also cover changing
 * the tabs during viewDidLoad, what the dump shows for images and badges, and hiding the tab bar
 * for pushed screens.
 */
#include <gtest/gtest.h>

#include "platform/ui/RecordingController.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/ViewDriver.h"
#include "support/VirtualTime.h"

namespace {

using Log = std::vector<std::string>;

// Tabs of navigation controllers, each with a recording root named after its tab.
class UITabBarControllerTest : public ::testing::Test {
 protected:
  std::shared_ptr<UITabBarController> makeTabs(const std::vector<std::string>& names) {
    auto tabs = UITabBarController::create();
    UITabBarController::Controllers controllers;
    for (const auto& name : names) {
      // Every screen writes to the same log, so the order of events across tabs shows in one list.
      auto screen = std::make_shared<RecordingController>(name, log);
      screen->setTitle(name);
      screens.push_back(screen);
      auto navigation = UINavigationController::create(screen);
      // The tab item is set on the navigation controller, the child the tab bar holds, not on the
      // root screen.
      navigation->tabBarItem()->setTitle(name);
      controllers.push_back(navigation);
    }
    tabs->setViewControllers(controllers);
    return tabs;
  }

  VirtualTime time;
  std::shared_ptr<Log> log = std::make_shared<Log>();
  std::vector<std::shared_ptr<RecordingController>> screens;
};

TEST_F(UITabBarControllerTest, OnlyTheSelectedTabLoadsAndATapSwitchesInOrder) {
  const auto tabs = makeTabs({"home", "list"});
  putOnScreen(*tabs);
  EXPECT_EQ(*log, (Log{"home.viewDidLoad", "home.willAppear", "home.didAppear"}));
  EXPECT_FALSE(screens[1]->isViewLoaded());
  log->clear();

  ViewDriver driver(*tabs);
  // The new tab loads before the old one hears willDisappear, and each will-event comes before the
  // matching did-event.
  ASSERT_TRUE(driver.tapTab(1));

  EXPECT_EQ(tabs->selectedIndex(), 1u);
  EXPECT_EQ(*log,
            (Log{"list.viewDidLoad", "home.willDisappear", "list.willAppear", "home.didDisappear", "list.didAppear"}));
  // viewIfLoaded is not null here because the home tab appeared first.
  EXPECT_FALSE(tabs->viewControllers()[0]->viewIfLoaded()->superview()) << "the old tab leaves the view tree";
}

TEST_F(UITabBarControllerTest, SelectionFromCodeIgnoresOutOfRangeAndTheSameTab) {
  const auto tabs = makeTabs({"home", "list"});
  putOnScreen(*tabs);
  log->clear();
  // Index 5 is past the two tabs and 0 is already selected, so neither call loads or moves any
  // screen.
  tabs->setSelectedIndex(5);
  tabs->setSelectedIndex(0);
  EXPECT_TRUE(log->empty());
  tabs->setSelectedViewController(tabs->viewControllers()[1]);
  EXPECT_EQ(tabs->selectedIndex(), 1u);
}

TEST_F(UITabBarControllerTest, RemovingATabWhileLoadingKeepsTheOthersInOrder) {
  // A tab shell that drops its third tab as it loads, as review mode does.
  struct Shell : UITabBarController {
    void viewDidLoad() override {
      auto controllers = viewControllers();
      // Drops the third entry, "local", so the shell needs at least three tabs before it loads.
      controllers.erase(controllers.begin() + 2);
      setViewControllers(controllers);
    }
  };
  auto shell = std::make_shared<Shell>();
  std::vector<std::shared_ptr<UIViewController>> children;
  for (const char* name : {"home", "list", "local", "setting"}) {
    auto child = UIViewController::create();
    child->setTitle(name);
    children.push_back(child);
  }
  shell->setViewControllers(children);
  putOnScreen(*shell);

  ASSERT_EQ(shell->viewControllers().size(), 3u);
  // The item that was fourth moves to index 2, and the dropped child no longer has a parent.
  EXPECT_EQ(shell->tabBar()->items()[2]->title(), "setting");
  EXPECT_FALSE(children[2]->parentViewController());
  EXPECT_EQ(shell->tabBar()->buttons().size(), 3u);
}

TEST_F(UITabBarControllerTest, BadgesImagesAndSelectionShowInTheDump) {
  UIImage::registerNamedImage("home", CGSize{25, 25});
  UIImage::registerNamedImage("home_cur", CGSize{25, 25});
  const auto tabs = makeTabs({"首页", "频道"});
  const auto& item = tabs->viewControllers()[0]->tabBarItem();
  item->setImage(UIImage::imageNamed("home"));
  item->setSelectedImage(UIImage::imageNamed("home_cur"));
  tabs->viewControllers()[1]->tabBarItem()->setBadgeValue("3");
  putOnScreen(*tabs);

  const std::string dump = ViewDriver(*tabs).dump();
  // The selected tab shows its selected image, and the other tab's badge appears as badge=3.
  EXPECT_NE(dump.find("UITabBarButton \"首页\" image=home_cur 25x25@1x [selected]"), std::string::npos) << dump;
  EXPECT_NE(dump.find("UITabBarButton \"频道\" badge=3"), std::string::npos) << dump;

  tabs->viewControllers()[1]->tabBarItem()->setBadgeValue(std::nullopt);
  tabs->setSelectedIndex(1);
  const std::string after = ViewDriver(*tabs).dump();
  // The newline right after the size shows the button lost its [selected] marker; clearing the
  // badge with nullopt removes every badge= entry.
  EXPECT_NE(after.find("UITabBarButton \"首页\" image=home 25x25@1x\n"), std::string::npos) << after;
  EXPECT_EQ(after.find("badge="), std::string::npos) << after;
  // The named images are global, so they are cleared for later tests.
  UIImage::resetNamedImages();
}

TEST_F(UITabBarControllerTest, TabBarHidesWhileAScreenThatAsksForItIsPushed) {
  const auto tabs = makeTabs({"setting"});
  putOnScreen(*tabs);
  const auto navigation = std::static_pointer_cast<UINavigationController>(tabs->viewControllers()[0]);
  auto about = std::make_shared<RecordingController>("about", log);
  about->setHidesBottomBarWhenPushed(true);
  auto deeper = UIViewController::create();

  navigation->pushViewController(about, false);
  // One turn of the virtual loop after each push lets it finish before the next step.
  time.loop().runOnce();
  navigation->pushViewController(deeper, false);
  time.loop().runOnce();
  EXPECT_TRUE(tabs->isTabBarHidden());
  // The bar stays hidden while "about" is in the stack, so the deeper screen, which asked for
  // nothing, gets no bottom room either.
  EXPECT_EQ(deeper->bottomLayoutLength(), 0);
  // The root asked for nothing, so its bottom length stays at the bar's height.
  EXPECT_EQ(screens[0]->bottomLayoutLength(), UITabBar::kHeight) << "the root shows the bar when back on top";

  navigation->popToRootViewControllerAnimated(false);
  time.loop().runOnce();
  EXPECT_FALSE(tabs->isTabBarHidden());
}

}  // namespace

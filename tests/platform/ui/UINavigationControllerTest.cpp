/*
 * Checks UINavigationController's stack of screens. It covers the order of appearance callbacks
 * around pushes and pops, the release of popped screens, refusal of changes during a transition,
 * and the navigation bar with its back button and bar items. Each RecordingController appends
 * "name.event" to one shared log, so tests compare whole call sequences. SetUp puts the controller
 * on screen and clears the log, so only the test's own calls are compared. TearDown resets the
 * global bar-button appearance and named images that some tests change.
 */
#include <gtest/gtest.h>

#include "platform/ui/RecordingController.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/ViewDriver.h"
#include "support/LogCapture.h"
#include "support/VirtualTime.h"

namespace {

using Log = std::vector<std::string>;

class UINavigationControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every controller gets the same log pointer, so their calls interleave in one ordered list.
    root = std::make_shared<RecordingController>("root", log);
    navigation = UINavigationController::create(root);
    putOnScreen(*navigation);
    log->clear();
  }
  void TearDown() override {
    UIBarButtonItem::resetAppearance();
    UIImage::resetNamedImages();
  }

  VirtualTime time;
  std::shared_ptr<Log> log = std::make_shared<Log>();
  std::shared_ptr<RecordingController> root;
  std::shared_ptr<UINavigationController> navigation;
};

TEST_F(UINavigationControllerTest, AnimatedPushTakesTheTransitionTimeAndCallsInOrder) {
  auto next = std::make_shared<RecordingController>("next", log);
  // With animation, the top changes and the will-calls run at once, but the did-calls wait for the
  // full kTransitionDuration.
  ASSERT_TRUE(navigation->pushViewController(next, true));

  EXPECT_EQ(navigation->topViewController(), next);
  EXPECT_EQ(*log, (Log{"next.viewDidLoad", "root.willDisappear", "next.willAppear"}));
  // At 0.05 short of the duration nothing more has been logged; the last 0.05 completes the
  // transition.
  time.loop().advance(UIViewController::kTransitionDuration - 0.05);
  EXPECT_EQ(log->size(), 3u);
  time.loop().advance(0.05);
  EXPECT_EQ(*log,
            (Log{"next.viewDidLoad", "root.willDisappear", "next.willAppear", "root.didDisappear", "next.didAppear"}));
  EXPECT_FALSE(root->viewIfLoaded()->superview()) << "the covered screen leaves the view tree";
}

TEST_F(UINavigationControllerTest, PoppedScreenIsOutOfTheStackAsItLeavesAndDiesWhenReleased) {
  // Only a weak reference leaves the block, so after the pop, expiry shows that the stack held the
  // last strong reference and released it.
  std::weak_ptr<RecordingController> weakNext;
  {
    auto next = std::make_shared<RecordingController>("next", log);
    weakNext = next;
    navigation->pushViewController(next, false);
  }
  // One pass completes the unanimated push; the log is then cleared so only the pop's calls are
  // compared.
  time.loop().runOnce();
  log->clear();

  // The returned controller is a temporary dropped at the end of this statement, so nothing in the
  // test keeps next alive for the expiry check.
  EXPECT_EQ(navigation->popViewControllerAnimated(false).get(), weakNext.lock().get());
  time.loop().runOnce();

  // The popped screen's disappear calls carry "(out)", unlike the covered root's during a push.
  EXPECT_EQ(*log, (Log{"next.willDisappear(out)", "root.willAppear", "next.didDisappear(out)", "root.didAppear"}));
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
  EXPECT_TRUE(weakNext.expired());
}

TEST_F(UINavigationControllerTest, PopToRootSendsCallsOnlyToTheTopAndReleasesAll) {
  std::weak_ptr<UIViewController> middle;
  std::weak_ptr<UIViewController> top;
  {
    auto a = std::make_shared<RecordingController>("a", log);
    auto b = std::make_shared<RecordingController>("b", log);
    middle = a;
    top = b;
    // After the block ends, the stack holds the only strong references to a and b.
    navigation->setViewControllers({root, a, b});
  }
  time.loop().runOnce();
  log->clear();

  // Popping to root returns the two removed controllers. Only b, the top, gets disappear calls; a
  // gets none, yet both are released.
  EXPECT_EQ(navigation->popToRootViewControllerAnimated(false).size(), 2u);
  time.loop().runOnce();

  EXPECT_EQ(*log, (Log{"b.willDisappear(out)", "root.willAppear", "b.didDisappear(out)", "root.didAppear"}));
  EXPECT_TRUE(middle.expired());
  EXPECT_TRUE(top.expired());
}

TEST_F(UINavigationControllerTest, RefusesPushAndPopDuringATransition) {
  // LogCapture records console output so the refusal message can be checked.
  LogCapture console;
  navigation->pushViewController(std::make_shared<RecordingController>("a", log), true);

  // While the animated push of a runs, both another push and a pop return false, and the stack
  // stays at root plus a.
  EXPECT_FALSE(navigation->pushViewController(std::make_shared<RecordingController>("b", log), true));
  EXPECT_FALSE(navigation->popViewControllerAnimated(true));
  EXPECT_TRUE(console.contains("refused"));
  EXPECT_EQ(navigation->viewControllers().size(), 2u);

  // Once the transition time has passed, a pop is accepted again.
  time.loop().advance(UIViewController::kTransitionDuration);
  EXPECT_TRUE(navigation->popViewControllerAnimated(false));
}

TEST_F(UINavigationControllerTest, BarExistsWhenTheFirstScreenLoads) {
  // Probe reads the bar's frame inside viewDidLoad, so a null bar at that moment would fail the
  // test.
  struct Probe : UIViewController {
    CGRect seen;
    void viewDidLoad() override { seen = navigationController()->navigationBar()->frame(); }
  };
  auto probe = std::make_shared<Probe>();
  auto other = UINavigationController::create(probe);
  other->view()->setFrame({{0, 0}, {375, 667}});
  // At load time the bar is 320 wide, 20 points from the top. After the view becomes 375 wide the
  // bar widens to match, and the screen's view spans the whole 375x667 frame, including the area
  // behind the bar.
  EXPECT_EQ(probe->seen, (CGRect{{0, 20}, {320, 44}}));
  EXPECT_EQ(other->navigationBar()->frame(), (CGRect{{0, 20}, {375, 44}}));
  EXPECT_EQ(probe->viewIfLoaded()->frame(), (CGRect{{0, 0}, {375, 667}}));
}

TEST_F(UINavigationControllerTest, BackButtonIsThePreviousScreensBackItem) {
  UIImage::registerNamedImage("nav_icon_back", CGSize{12, 20});
  // The image is set before back is created, since appearance settings reach only items made
  // afterwards.
  UIBarButtonItem::appearance().setBackButtonBackgroundImage(UIImage::imageNamed("nav_icon_back"),
                                                             UIControlStateNormal);
  const auto back = UIBarButtonItem::createWithTitle("");
  // The back item belongs to root, the screen below, yet it is what the bar shows once next is on
  // top.
  root->navigationItem()->setBackBarButtonItem(back);
  auto next = std::make_shared<RecordingController>("next", log);
  next->setTitle("详情");
  navigation->pushViewController(next, false);
  time.loop().runOnce();

  const auto& bar = navigation->navigationBar();
  EXPECT_EQ(bar->backButtonItem(), back);
  ViewDriver driver(*navigation);
  EXPECT_NE(driver.dump().find("UIButton image=nav_icon_back"), std::string::npos) << driver.dump();
  EXPECT_NE(driver.dump().find("UILabel \"详情\""), std::string::npos) << driver.dump();

  // Tapping back starts an animated pop, so the clock must pass the transition duration before
  // root is on top again.
  ASSERT_TRUE(driver.tapBack());
  time.loop().advance(UIViewController::kTransitionDuration);
  EXPECT_EQ(navigation->topViewController(), root);
  EXPECT_FALSE(bar->backButton()) << "no back button at the root";
}

TEST_F(UINavigationControllerTest, NoBackButtonWhenTheTopScreenHasALeftItem) {
  auto next = std::make_shared<RecordingController>("next", log);
  // A left item on the top screen takes the place of any back button, so neither the button nor
  // its item exists.
  next->navigationItem()->setLeftBarButtonItem(UIBarButtonItem::createWithTitle("关闭"));
  navigation->pushViewController(next, false);
  EXPECT_FALSE(navigation->navigationBar()->backButton());
  EXPECT_FALSE(navigation->navigationBar()->backButtonItem());
}

TEST_F(UINavigationControllerTest, BarItemsTakeTapsThroughTheirViews) {
  int customTaps = 0;
  int titleTaps = 0;
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame({{0, 0}, {34, 34}});
  button->addTarget(UIControlEventTouchUpInside, [&customTaps](UIControl&) { ++customTaps; });
  const auto custom = UIBarButtonItem::createWithCustomView(button);
  const auto space = UIBarButtonItem::createWithSystemItem(UIBarButtonSystemItem::FixedSpace);
  space->setWidth(10);
  const auto titled = UIBarButtonItem::createWithTitle("编辑", UIBarButtonItemStyle::Plain,
                                                       [&titleTaps](UIBarButtonItem&) { ++titleTaps; });
  // Three items: a custom button, a 10-point fixed space, and a titled item with an action.
  root->navigationItem()->setRightBarButtonItems({custom, space, titled});

  ViewDriver driver(*navigation);
  EXPECT_TRUE(driver.tapBarButtonItem(*custom));
  EXPECT_TRUE(driver.tapBarButtonItem(*titled));
  // A fixed space has no view to tap, so the driver reports failure.
  EXPECT_FALSE(driver.tapBarButtonItem(*space));
  EXPECT_EQ(customTaps, 1);
  EXPECT_EQ(titleTaps, 1);
  // The first item is the outermost.
  EXPECT_GT(button->frame().minX(), navigation->navigationBar()->viewForItem(*titled)->frame().minX());

  // Clearing the items removes the custom button from the bar's view tree.
  root->navigationItem()->setRightBarButtonItems({});
  EXPECT_FALSE(button->superview());
}

TEST_F(UINavigationControllerTest, BarButtonAppearanceAppliesToItemsMadeAfterwards) {
  const auto before = UIBarButtonItem::createWithTitle("a");
  const TextAttributes white{UIColor::colorWithWhite(1, 1), UIFont::systemFontOfSize(16)};
  UIBarButtonItem::appearance().setTitleTextAttributes(white, UIControlStateNormal);
  const auto after = UIBarButtonItem::createWithTitle("b");

  // Items made before the appearance change have no title attributes; only items made later get
  // them.
  EXPECT_FALSE(before->titleTextAttributes(UIControlStateNormal));
  EXPECT_EQ(after->titleTextAttributes(UIControlStateNormal), white);
}

}  // namespace

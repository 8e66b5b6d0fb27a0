#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ui/PointerGesture.h"
#include "platform/ui/TouchScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "support/VirtualTime.h"

namespace {

using Phase = PointerEvent::Phase;

// A button over a tall scroll view: a tap is told by the button's count, a drag by the offset.
class PointerGestureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto root = UIViewController::create();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    button->setFrame(CGRect::make(0, 0, 320, 80));
    button->addTarget(UIControlEventTouchUpInside, [this](UIControl&) { ++taps; });
    root->view()->addSubview(button);
    scrollView->setContentSize({320, 4000});
    root->view()->addSubview(scrollView);
  }

  // The failures of the events in order, the release's last.
  TouchScreen::Failure run(const std::vector<PointerEvent>& events) {
    TouchScreen::Failure last;
    for (const auto& event : events) last = gesture.handle(event, screen);
    return last;
  }

  double scrolled() {
    // The deceleration that a release leaves runs out on the loop.
    time.loop().advance(10);
    return scrollView->contentOffset().y;
  }

  VirtualTime time;
  std::shared_ptr<UIWindow> window = UIWindow::create(CGRect::make(0, 0, 320, 480));
  std::shared_ptr<UIButton> button = UIButton::buttonWithType(UIButtonType::Custom);
  std::shared_ptr<UIScrollView> scrollView = UIScrollView::create(CGRect::make(0, 80, 320, 400));
  TouchScreen screen{window};
  PointerGesture gesture;
  int taps = 0;
};

TEST_F(PointerGestureTest, AReleaseNearItsPressTapsAndOneThatStrayedDoesNot) {
  const struct {
    const char* name;
    std::vector<PointerEvent> events;
    int taps;
  } cases[] = {
      {"still", {{Phase::Press, {100, 40}, 1.0}, {Phase::Release, {100, 40}, 1.1}}, 1},
      {"a shaking hand",
       {{Phase::Press, {100, 40}, 1.0}, {Phase::Move, {104, 43}, 1.05}, {Phase::Release, {103, 42}, 1.1}},
       1},
      // Out and back is a drag that ended where it began, not a tap.
      {"out and back",
       {{Phase::Press, {100, 40}, 1.0}, {Phase::Move, {100, 70}, 1.1}, {Phase::Release, {100, 40}, 1.2}},
       0},
      {"a release alone", {{Phase::Release, {100, 40}, 1.0}}, 0},
      // A second release has no press of its own.
      {"released twice",
       {{Phase::Press, {100, 40}, 1.0}, {Phase::Release, {100, 40}, 1.1}, {Phase::Release, {100, 40}, 1.2}},
       1},
  };
  for (const auto& [name, events, expected] : cases) {
    taps = 0;
    run(events);
    EXPECT_EQ(taps, expected) << name;
  }
  EXPECT_EQ(scrolled(), 0);
}

// Hears the speed a finger left the scroll view at.
class ReleaseSpeed : public UIScrollViewDelegate {
 public:
  void scrollViewWillEndDragging(UIScrollView&, CGPoint velocity, CGPoint&) override { speeds.push_back(velocity.y); }
  std::vector<double> speeds;
};

TEST_F(PointerGestureTest, ADragMovesTheContentWithTheFingerAndLeavesItAtTheFingersSpeed) {
  const auto speed = std::make_shared<ReleaseSpeed>();
  scrollView->setDelegate(speed);
  const struct {
    double seconds;
    double speed;  // points a second, content-offset terms
  } cases[] = {
      {2, 50},
      {0.1, 1000},
      // Press and release in one instant: the shortest drag's time, not an endless speed.
      {0, 100 / PointerGesture::kShortestDrag},
  };
  for (const auto& [seconds, expected] : cases) {
    scrollView->setContentOffset({0, 0});
    speed->speeds.clear();
    EXPECT_EQ(run({{Phase::Press, {160, 400}, 5},
                   {Phase::Move, {160, 350}, 5 + seconds / 2},
                   {Phase::Release, {160, 300}, 5 + seconds}}),
              std::nullopt);
    EXPECT_NEAR(scrolled(), 100, 1) << seconds;
    ASSERT_EQ(speed->speeds.size(), 1u) << seconds;
    EXPECT_NEAR(speed->speeds[0], expected, 0.01) << seconds;
  }
  EXPECT_EQ(taps, 0);
}

TEST_F(PointerGestureTest, TheContentFollowsEachMoveBeforeTheFingerLifts) {
  run({{Phase::Press, {160, 400}, 1}, {Phase::Move, {160, 390}, 1.1}});
  EXPECT_EQ(scrollView->contentOffset().y, 10) << "a move past the slop drags at once";
  EXPECT_TRUE(scrollView->isDragging());
  run({{Phase::Move, {160, 340}, 1.2}});
  EXPECT_EQ(scrollView->contentOffset().y, 60);
  run({{Phase::Release, {160, 340}, 1.3}});
  EXPECT_FALSE(scrollView->isDragging());
  EXPECT_NEAR(scrolled(), 60, 1);
  EXPECT_EQ(taps, 0);
}

TEST_F(PointerGestureTest, ADragLeavesAtTheSpeedOfItsLastMoves) {
  const auto speed = std::make_shared<ReleaseSpeed>();
  scrollView->setDelegate(speed);
  const struct {
    const char* name;
    std::vector<PointerEvent> events;
    double speed;
  } cases[] = {
      // A fling at the end of a slow drag leaves fast.
      {"a fling at the end",
       {{Phase::Press, {160, 400}, 1}, {Phase::Move, {160, 390}, 2}, {Phase::Release, {160, 340}, 2.2}},
       250},
      // A finger that held still before it lifted leaves the content at rest.
      {"held still",
       {{Phase::Press, {160, 400}, 1}, {Phase::Move, {160, 300}, 1.1}, {Phase::Move, {160, 300}, 1.5},
        {Phase::Release, {160, 300}, 1.8}},
       0},
  };
  for (const auto& [name, events, expected] : cases) {
    speed->speeds.clear();
    run(events);
    ASSERT_EQ(speed->speeds.size(), 1u) << name;
    EXPECT_NEAR(speed->speeds[0], expected, 0.01) << name;
  }
}

// A list inside the tall scroll view, which a wheel reaches first.
TEST_F(PointerGestureTest, AWheelScrollsTheInnermostScrollViewThatCanGoThatWay) {
  auto inner = UIScrollView::create(CGRect::make(0, 0, 320, 100));
  inner->setContentSize({320, 150});
  scrollView->addSubview(inner);
  const auto wheel = [this](CGPoint delta) { return run({{Phase::Scroll, {160, 130}, 1, delta}}); };
  const struct {
    const char* name;
    CGPoint delta;
    CGFloat inner, outer;
  } cases[] = {
      {"down", {0, 40}, 40, 0},
      // The inner one stops at its end; the turn that finds it there goes to the outer one.
      {"down past the inner end", {0, 40}, 50, 0},
      {"down with the inner at its end", {0, 40}, 50, 40},
      {"up", {0, -30}, 20, 40},
      {"sideways, where neither scrolls", {30, 0}, 20, 40},
  };
  for (const auto& [name, delta, innerOffset, outerOffset] : cases) {
    const auto failure = wheel(delta);
    EXPECT_EQ(inner->contentOffset().y, innerOffset) << name;
    EXPECT_EQ(scrollView->contentOffset().y, outerOffset) << name;
    EXPECT_EQ(failure.has_value(), delta.x != 0) << name;
    EXPECT_FALSE(inner->isDragging() || scrollView->isDragging()) << name;
  }
  EXPECT_EQ(scrolled(), 40) << "a wheel leaves nothing gliding";
}

// The furthest the list went, and whether it heard the drag's end.
class PullLog : public UIScrollViewDelegate {
 public:
  void scrollViewDidScroll(UIScrollView& view) override { furthest = std::max(furthest, view.contentOffset().y); }
  void scrollViewDidEndDragging(UIScrollView&, bool) override { ++dragEnds; }
  CGFloat furthest = 0;
  int dragEnds = 0;
};

TEST_F(PointerGestureTest, AWheelTurnDownAtAListsEndPullsItPastTheEndAndItSpringsBack) {
  const auto log = std::make_shared<PullLog>();
  scrollView->setDelegate(log);
  const CGFloat end = 4000 - 400;
  scrollView->setContentOffset({0, end});
  EXPECT_FALSE(run({{Phase::Scroll, {160, 300}, 1, {0, 40}}}));
  EXPECT_GT(log->furthest, end + 10) << "pulled past the end, far enough to ask for more";
  EXPECT_EQ(log->dragEnds, 1);
  EXPECT_EQ(scrolled(), end) << "and back at the end";

  // Up at the top there is nothing to pull.
  scrollView->setContentOffset({0, 0});
  EXPECT_TRUE(run({{Phase::Scroll, {160, 300}, 2, {0, -40}}}));
  EXPECT_EQ(scrolled(), 0);
}

}  // namespace

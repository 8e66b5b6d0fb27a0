/*
 * Checks a three-segment control. Selection from code is limited to the segment range, falls back
 * to kNoSegment otherwise, and sends no event. A tap on another segment selects it and then fires
 * UIControlEventValueChanged, whose target records the new index. Layout gives fixed-width
 * segments their width, splits the rest evenly and leaves views added by the caller alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/UIButton.h"
#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewDriver.h"

namespace {

class UISegmentedControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    control->setFrame(CGRect::make(15, 10, 290, 29));
    control->addTarget(UIControlEventValueChanged, [this](UIControl& sender) {
      // The index is read inside the action, so each entry is the selection after the tap has been
      // applied.
      changes.push_back(static_cast<UISegmentedControl&>(sender).selectedSegmentIndex());
    });
    window->addSubview(control);
    window->layoutIfNeeded();
  }

  std::shared_ptr<UIWindow> window = UIWindow::create(CGRect::make(0, 0, 320, 480));
  std::shared_ptr<UISegmentedControl> control = UISegmentedControl::create({"按热门", "按更新", "按评分"});
  std::vector<long> changes;
};

TEST_F(UISegmentedControlTest, SelectingFromCodeIsSilentAndATapOnAnotherSegmentSelectsItThenReports) {
  control->setSelectedSegmentIndex(0);
  // Index 7 is past the three segments, so the control drops to kNoSegment rather than keeping 0.
  control->setSelectedSegmentIndex(7);
  EXPECT_EQ(control->selectedSegmentIndex(), UISegmentedControl::kNoSegment);
  control->setSelectedSegmentIndex(0);
  EXPECT_TRUE(changes.empty());

  ViewDriver driver(window);
  ASSERT_EQ(driver.findByText("按评分").size(), 1u);
  EXPECT_TRUE(driver.tap(*driver.findByText("按评分").front()));
  // Segment 2 is already selected by the driver's tap just before, so only the tap on segment 1
  // adds an entry.
  control->tapSegment(2);
  control->tapSegment(1);
  EXPECT_EQ(changes, (std::vector<long>{2, 1})) << "a tap on the selected segment changes nothing";
  EXPECT_TRUE(control->segmentAtIndex(1)->isSelected());
  EXPECT_FALSE(control->segmentAtIndex(2)->isSelected());

  control->setEnabled(false);
  // A disabled control ignores the tap and keeps segment 1.
  control->tapSegment(0);
  EXPECT_EQ(control->selectedSegmentIndex(), 1);
}

TEST_F(UISegmentedControlTest, SegmentsShareTheWidthLeftByFixedOnesAndAnAddedBadgeStaysPut) {
  control->setWidthForSegmentAtIndex(50, 0);
  auto badge = UIButton::buttonWithType(UIButtonType::Custom);
  badge->setFrame(CGRect::make(270, -10, 20, 20));
  control->addSubview(badge);
  window->layoutIfNeeded();

  // The control is 290 wide; segment 0 takes its fixed 50, and the other two split the remaining
  // 240 into 120 each, at x 50 and 170.
  EXPECT_EQ(control->segmentAtIndex(0)->frame(), CGRect::make(0, 0, 50, 29));
  EXPECT_EQ(control->segmentAtIndex(1)->frame(), CGRect::make(50, 0, 120, 29));
  EXPECT_EQ(control->segmentAtIndex(2)->frame(), CGRect::make(170, 0, 120, 29));
  EXPECT_EQ(badge->frame(), CGRect::make(270, -10, 20, 20));
  EXPECT_EQ(control->subviews().back(), badge);
}

}  // namespace

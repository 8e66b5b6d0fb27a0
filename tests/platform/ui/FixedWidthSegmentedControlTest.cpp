/*
 * Tests for FixedWidthSegmentedControl with 100-point segments. The fixture records the selected
 * index each time the control sends a value-changed event. The tests check four things: a tap on a
 * different segment reports a change, changes made from code stay silent, a selected index outside
 * a new, shorter title list falls back to 0, and the selection indicator's frame sits under the
 * selected title, widened by its edge insets.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/FixedWidthSegmentedControl.h"
#include "platform/ui/ViewDriver.h"
#include "support/VirtualTime.h"

namespace {

class FixedWidthSegmentedControlTest : public ::testing::Test {
 protected:
  FixedWidthSegmentedControlTest() {
    control->setSegmentWidth(100);
    // This records the index as it stands after the change, so `changes` holds the new selections
    // in order.
    control->addTarget(UIControlEventValueChanged, [this](UIControl&) { changes.push_back(control->selectedSegmentIndex()); });
  }
  VirtualTime time;
  std::shared_ptr<FixedWidthSegmentedControl> control = FixedWidthSegmentedControl::create(CGRect::make(0, 0, 320, 35));
  std::vector<long> changes;
};

TEST_F(FixedWidthSegmentedControlTest, ATapOnAnotherSegmentSelectsItAndReports) {
  control->setSectionTitles({"1-50", "51-100"});
  auto root = UIView::create(CGRect::make(0, 0, 320, 100));
  root->addSubview(control);
  ViewDriver driver(root);
  ASSERT_TRUE(driver.tap(*control->segments()[1]));
  // The second tap lands on the segment that is already selected, so it must not report again, and
  // only the single 1 stays in `changes`.
  ASSERT_TRUE(driver.tap(*control->segments()[1]));
  EXPECT_EQ(changes, std::vector<long>{1});
  // Segment 1 starts at 1 × 100 and fills the control's height of 35.
  EXPECT_EQ(control->segments()[1]->frame(), CGRect::make(100, 0, 100, 35));
}

TEST_F(FixedWidthSegmentedControlTest, SettingsFromCodeAreSilentAndNewTitlesKeepAnIndexInRange) {
  control->setSectionTitles({"a", "b", "c"});
  control->setSelectedSegmentIndex(2);
  control->setSectionTitles({"x", "y", "z", "w"});
  // With four titles, index 2 is still valid and is kept. With one title, it falls back to 0.
  EXPECT_EQ(control->selectedSegmentIndex(), 2);
  control->setSectionTitles({"x"});
  EXPECT_EQ(control->selectedSegmentIndex(), 0);
  EXPECT_TRUE(changes.empty());
}

TEST_F(FixedWidthSegmentedControlTest, TheIndicatorRunsUnderTheSelectedTitleWidenedByTheInsets) {
  control->setSelectionIndicatorHeight(2.5);
  // The negative left and right insets widen the bar by 10 + 20 = 30 points beyond the title's
  // width.
  control->setSelectionIndicatorEdgeInsets(UIEdgeInsets{0, -10, 0, -20});
  control->setSectionTitles({"1-50", "51-100"});
  control->setSelectedSegmentIndex(1);
  control->layoutIfNeeded();
  const CGRect bar = control->selectionIndicator()->frame();
  const CGFloat title = control->segments()[1]->titleLabel()->sizeThatFits({100, 35}).width;
  EXPECT_EQ(bar.size.height, 2.5);
  // The bar's bottom edge meets the control's bottom edge at a height of 35.
  EXPECT_EQ(bar.maxY(), 35);
  EXPECT_DOUBLE_EQ(bar.size.width, title + 30);
  // The title is centred in the segment starting at 100, so it begins at 100 + (100 − title) / 2.
  // The left inset then moves the bar 10 points further left.
  EXPECT_DOUBLE_EQ(bar.minX(), 100 + (100 - title) / 2 - 10);
}

}  // namespace

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/ViewDriver.h"

namespace {

class UISegmentedControlTest : public ::testing::Test {
 protected:
  UISegmentedControlTest() {
    control->setFrame(CGRect::make(0, 0, 200, 29));
    root->addSubview(control);
    control->addTarget(UIControlEventValueChanged,
                       [this](UIControl& sender) { changes.push_back(static_cast<UISegmentedControl&>(sender).selectedSegmentIndex()); });
  }

  std::shared_ptr<UIView> root = UIView::create(CGRect::make(0, 0, 320, 100));
  std::shared_ptr<UISegmentedControl> control = UISegmentedControl::initWithItems({"A", "B"});
  std::vector<long> changes;
};

TEST_F(UISegmentedControlTest, SettingTheIndexFromCodeIsSilent) {
  EXPECT_EQ(control->selectedSegmentIndex(), UISegmentedControl::kNoSegment);
  control->setSelectedSegmentIndex(1);
  EXPECT_EQ(control->selectedSegmentIndex(), 1);
  control->setSelectedSegmentIndex(5);
  EXPECT_EQ(control->selectedSegmentIndex(), UISegmentedControl::kNoSegment);
  EXPECT_TRUE(changes.empty());
}

TEST_F(UISegmentedControlTest, ATapOnAnotherSegmentSelectsItThenTells) {
  control->setSelectedSegmentIndex(0);
  control->tapSegment(0);
  EXPECT_TRUE(changes.empty()) << "the selected segment again changes nothing";
  control->layoutIfNeeded();
  const auto titled = ViewDriver(root).findByText("B");
  ASSERT_EQ(titled.size(), 1u);
  ASSERT_TRUE(ViewDriver(root).tap(*titled.front()));
  EXPECT_EQ(changes, (std::vector<long>{1}));
  EXPECT_EQ(control->titleForSegmentAtIndex(1), "B");
}

TEST_F(UISegmentedControlTest, FixedWidthsPlaceTheSegments) {
  control->setWidth(100, 0);
  control->setWidth(100, 1);
  EXPECT_EQ(control->intrinsicContentSize().width, 200);
  control->layoutIfNeeded();
  const auto second = ViewDriver(root).findByText("B").front();
  EXPECT_EQ(second->frame(), CGRect::make(100, 0, 100, 29));
}

}  // namespace

/*
 * Checks three things about a switch: setting it from code, with or without animation, sends no
 * value-changed event; a tap or toggle flips the state before the action reads it; and a disabled
 * switch ignores toggle. Its dump shows the state as [on] or [off].
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/UISwitch.h"
#include "platform/ui/ViewDriver.h"

namespace {

TEST(UISwitchTest, SettingFromCodeIsSilentAndATapFlipsBeforeItsActionReads) {
  auto root = UIView::create(CGRect::make(0, 0, 200, 100));
  auto control = UISwitch::create(CGRect::make(10, 10, 51, 31));
  root->addSubview(control);
  std::vector<bool> seen;
  control->addTarget(UIControlEventValueChanged, [&seen](UIControl& sender) {
    seen.push_back(static_cast<UISwitch&>(sender).isOn());
  });

  // The second argument is the animation flag; neither call reaches the target.
  control->setOn(true, false);
  control->setOn(false, true);
  EXPECT_TRUE(seen.empty());

  ASSERT_TRUE(ViewDriver(root).tap(*control));
  control->toggle();
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));

  control->setEnabled(false);
  // While disabled, toggle keeps the switch off and sends nothing.
  control->toggle();
  EXPECT_FALSE(control->isOn());
  EXPECT_EQ(seen.size(), 2u);
}

TEST(UISwitchTest, ShowsItsStateInTheDump) {
  auto control = UISwitch::create();
  EXPECT_EQ(control->dumpDescription(), "[off]");
  control->setOn(true);
  EXPECT_EQ(control->dumpDescription(), "[on]");
  EXPECT_EQ(control->intrinsicContentSize(), UISwitch::kSize);
}

}  // namespace

/*
 * Checks that a slider clamps values set from code into 0..1 without sending events. A simulated
 * drag sends touch down, one value change per position, then touch up inside or outside depending
 * on the drag's last argument.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/UISlider.h"

namespace {

TEST(UISliderTest, AValueFromCodeIsClampedAndSilent) {
  const auto slider = UISlider::create();
  int changes = 0;
  slider->addTarget(UIControlEventValueChanged, [&](UIControl&) { ++changes; });
  const struct {
    float set;
    float read;
  } cases[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-0.5f, 0.0f}, {std::nanf(""), 0.0f}};
  for (const auto& [set, read] : cases) {
    slider->setValue(set);
    EXPECT_EQ(slider->value(), read) << set;
  }
  EXPECT_EQ(changes, 0);
}

TEST(UISliderTest, ADragSendsTouchDownAChangePerMoveAndTheTouchUpWhereItEnds) {
  const auto slider = UISlider::create();
  std::vector<std::string> events;
  slider->addTarget(UIControlEventTouchDown, [&](UIControl&) { events.push_back("down"); });
  slider->addTarget(UIControlEventValueChanged, [&](UIControl& sender) {
    // to_string prints six decimals, so the first four characters give "0.20" for 0.2f.
    events.push_back(std::to_string(static_cast<UISlider&>(sender).value()).substr(0, 4));
  });
  slider->addTarget(UIControlEventTouchUpInside, [&](UIControl&) { events.push_back("up inside"); });
  slider->addTarget(UIControlEventTouchUpOutside, [&](UIControl&) { events.push_back("up outside"); });
  slider->drag({0.2f, 0.4f});
  // Passing false ends the drag outside the slider, so it finishes with touch up outside.
  slider->drag({0.9f}, false);
  EXPECT_EQ(events, (std::vector<std::string>{"down", "0.20", "0.40", "up inside", "down", "0.90", "up outside"}));
}

}  // namespace

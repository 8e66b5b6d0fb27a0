/*
 * Checks that bars created after applyAppearance take the app tint and a white title, while a
 * title font already set on the shared appearance stays. The appearance is process-wide, so it is
 * reset both before and after the test.
 */
#include <gtest/gtest.h>

#include "core/util/UINavigationBar_CustomBackground.h"
#include "platform/ui/UINavigationBar.h"

namespace {

TEST(UINavigationBar_CustomBackgroundTest, BarsMadeAfterwardsHaveTheAppLook) {
  UINavigationBar::resetAppearance();
  const UIFont font = UIFont::boldSystemFontOfSize(18);
  UINavigationBar::appearance().titleTextAttributes = TextAttributes{std::nullopt, font};

  UINavigationBar_CustomBackground::applyAppearance();
  const auto bar = UINavigationBar::create();

  EXPECT_EQ(bar->barTintColor(), UIColor::colorWithRed(47 / 255.0, 38 / 255.0, 55 / 255.0, 1));
  ASSERT_TRUE(bar->titleTextAttributes());
  EXPECT_EQ(bar->titleTextAttributes()->foregroundColor, UIColor::whiteColor());
  EXPECT_EQ(bar->titleTextAttributes()->font, font) << "a title font set elsewhere stays";
  UINavigationBar::resetAppearance();
}

}  // namespace

/*
 * Checks that applyAppearance leaves a bar alone until the bar joins a view. Once placed, the bar
 * takes the app's tint and a white title, keeps a title font set elsewhere, and keeps any tint set
 * in code.
 */
#include <gtest/gtest.h>

#include "core/ui/UINavigationBar_CustomBackground.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationItem.h"
#include "support/ProcessReset.h"

namespace {

class UINavigationBar_CustomBackgroundTest : public ::testing::Test {
 protected:
  // Kept for the whole of each test, because these tests change the process-wide
  // UINavigationBar::appearance().
  ProcessReset reset;
};

TEST_F(UINavigationBar_CustomBackgroundTest, BarsTakeTheAppLookWhenPlacedEvenIfMadeBefore) {
  const UIFont font = UIFont::boldSystemFontOfSize(18);
  UINavigationBar::appearance().titleTextAttributes = TextAttributes{std::nullopt, font};
  const auto early = UINavigationBar::create();
  auto item = std::make_shared<UINavigationItem>();
  item->setTitle("首页");
  early->showItems(item, nullptr, {});

  UINavigationBar_CustomBackground::applyAppearance();
  EXPECT_FALSE(early->barTintColor()) << "not placed yet";
  const auto screen = UIView::create();
  screen->addSubview(early);

  EXPECT_EQ(early->barTintColor(), UINavigationBar_CustomBackground::barTintColor());
  EXPECT_EQ(UINavigationBar_CustomBackground::barTintColor(),
            UIColor::colorWithRed(47 / 255.0, 38 / 255.0, 55 / 255.0, 1));
  ASSERT_TRUE(early->titleTextAttributes());
  EXPECT_EQ(early->titleTextAttributes()->foregroundColor, UIColor::whiteColor());
  EXPECT_EQ(early->titleTextAttributes()->font, font) << "a title font set elsewhere stays";
  std::shared_ptr<UILabel> title;
  // Searches the bar's subviews for the title label; if there are several UILabels, the last one
  // found is kept.
  for (const auto& view : early->subviews()) {
    if (auto label = std::dynamic_pointer_cast<UILabel>(view)) title = label;
  }
  ASSERT_TRUE(title);
  EXPECT_EQ(title->textColor(), UIColor::whiteColor()) << "the title shown takes the look";
}

TEST_F(UINavigationBar_CustomBackgroundTest, ATintSetInCodeStays) {
  UINavigationBar_CustomBackground::applyAppearance();
  const auto bar = UINavigationBar::create();
  const UIColor own = UIColor::colorWithRed(1, 0, 0, 1);
  bar->setBarTintColor(own);
  // The tint was set before the bar was placed, so placing the bar must not lay the app tint over
  // it.
  UIView::create()->addSubview(bar);
  EXPECT_EQ(bar->barTintColor(), own);
}

}  // namespace

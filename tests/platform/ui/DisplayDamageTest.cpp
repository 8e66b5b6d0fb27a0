/*
 * Tests for DisplayDamage, which gathers changed rectangles for a window of the given size. Each
 * added rectangle is cut to the window, and one already held inside another is kept only once. The
 * number of rectangles stays within kMaxRects, and once the changes cover enough of the window the
 * damage counts as whole and lists no rectangles.
 */
#include "platform/ui/DisplayDamage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const CGSize kWindow{320, 568};

TEST(DisplayDamage, KeepsEachChangedPlaceOnceCutToTheWindow) {
  DisplayDamage damage;
  damage.add(CGRect::make(10, 10, 20, 20), kWindow);
  damage.add(CGRect::make(15, 15, 5, 5), kWindow);      // inside the first
  damage.add(CGRect::make(300, -10, 40, 30), kWindow);  // partly outside
  damage.add(CGRect::make(400, 10, 20, 20), kWindow);   // wholly outside
  damage.add(CGRect::make(5, 5, 40, 40), kWindow);      // holds the first
  // (300, -10, 40, 30) is cut to x 300..320 and y 0..20, giving (300, 0, 20, 20). (5, 5, 40, 40)
  // takes the place of the first rectangle and of the one inside it, and it comes after the cut
  // one.
  EXPECT_EQ(damage.rects(), (std::vector<CGRect>{CGRect::make(300, 0, 20, 20), CGRect::make(5, 5, 40, 40)}));
  EXPECT_FALSE(damage.isWhole());
}

TEST(DisplayDamage, ManySmallChangesStayBoundedAndMostOfTheWindowIsWhole) {
  DisplayDamage scattered;
  // Forty 10x5 changes alternate between x 0 and x 300 and step down by 10 points, so they cannot
  // all be kept apart within the bound.
  for (int row = 0; row < 40; ++row) scattered.add(CGRect::make(row % 2 * 300, row * 10.0, 10, 5), kWindow);
  ASSERT_LE(scattered.rects().size(), DisplayDamage::kMaxRects);
  // Whatever was merged, every change is still inside the damage.
  for (int row = 0; row < 40; ++row) {
    const CGRect change = CGRect::make(row % 2 * 300, row * 10.0, 10, 5);
    // Whole damage covers every change, so it counts as holding it without looking at the
    // rectangles.
    bool held = scattered.isWhole();
    for (const auto& rect : scattered.rects()) held = held || rect.containsRect(change);
    EXPECT_TRUE(held) << row;
  }

  DisplayDamage large;
  large.add(CGRect::make(0, 0, 320, 300), kWindow);
  // 320x300 is about 53% of the 320x568 window, which is not yet whole, while adding 320x200
  // brings it to about 88%.
  EXPECT_FALSE(large.isWhole());
  large.add(CGRect::make(0, 300, 320, 200), kWindow);
  EXPECT_TRUE(large.isWhole());
  EXPECT_TRUE(large.rects().empty());
  large.clear();
  EXPECT_TRUE(large.isEmpty());
}

}  // namespace

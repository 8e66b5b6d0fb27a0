/*
 * Checks that UIPageControl clamps its current page into 0 to numberOfPages-1 without firing
 * value-changed actions, and hides a single page's dot only when asked.
 */
#include <gtest/gtest.h>

#include "platform/ui/UIPageControl.h"

namespace {

TEST(UIPageControlTest, TheCurrentPageStaysWithinThePagesAndSettingItIsSilent) {
  auto control = UIPageControl::create();
  int actions = 0;
  control->addTarget(UIControlEventValueChanged, [&actions](UIControl&) { ++actions; });
  control->setNumberOfPages(5);
  struct Case {
    long set;
    long expected;
  };
  // With five pages, 9 clamps to the last page, 4, and -1 clamps to 0.
  for (const Case c : {Case{2, 2}, Case{9, 4}, Case{-1, 0}}) {
    control->setCurrentPage(c.set);
    EXPECT_EQ(control->currentPage(), c.expected) << c.set;
  }
  control->setCurrentPage(4);
  control->setNumberOfPages(3);
  EXPECT_EQ(control->currentPage(), 2) << "a shrinking count pulls the page in";
  control->setNumberOfPages(0);
  EXPECT_EQ(control->currentPage(), 0);
  // None of these changes came from a touch, so the value-changed target never fired.
  EXPECT_EQ(actions, 0);
}

TEST(UIPageControlTest, ASinglePageShowsNoDotWhenAskedTo) {
  auto control = UIPageControl::create();
  control->setNumberOfPages(1);
  // By default one page still shows a dot; hidesForSinglePage hides it, and a second page brings
  // it back.
  EXPECT_TRUE(control->showsDots());
  control->setHidesForSinglePage(true);
  EXPECT_FALSE(control->showsDots());
  control->setNumberOfPages(2);
  EXPECT_TRUE(control->showsDots());
}

}  // namespace

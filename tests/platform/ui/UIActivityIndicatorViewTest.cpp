/*
 * Checks that a gray spinner starts hidden at 20 by 20 and shows only while animating, and that
 * turning hidesWhenStopped off shows a stopped spinner at once.
 */
#include <gtest/gtest.h>

#include "platform/ui/UIActivityIndicatorView.h"

TEST(UIActivityIndicatorView, IsHiddenWhileStoppedUnlessToldOtherwise) {
  auto spinner = UIActivityIndicatorView::create(UIActivityIndicatorViewStyle::Gray);
  EXPECT_TRUE(spinner->isHidden());
  EXPECT_EQ(spinner->frame().size, (CGSize{20, 20}));

  spinner->startAnimating();
  EXPECT_TRUE(spinner->isAnimating());
  EXPECT_FALSE(spinner->isHidden());
  spinner->stopAnimating();
  EXPECT_TRUE(spinner->isHidden());

  spinner->setHidesWhenStopped(false);
  EXPECT_FALSE(spinner->isHidden());
  EXPECT_FALSE(spinner->isAnimating());
}

/*
 * Checks that UIProgressView clamps progress into 0 to 1 and shows it as a whole percentage.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/ui/UIProgressView.h"

namespace {

TEST(UIProgressViewTest, ProgressStaysWithinTheBar) {
  auto bar = UIProgressView::create();
  struct Case {
    float set;
    float expected;
    const char* shown;
  };
  // NaN is expected to come out as 0, the same as a value below the range.
  for (const Case c : {Case{0.5f, 0.5f, "50%"}, Case{1.7f, 1.0f, "100%"}, Case{-0.2f, 0.0f, "0%"},
                       Case{std::numeric_limits<float>::quiet_NaN(), 0.0f, "0%"}}) {
    bar->setProgress(c.set, true);
    EXPECT_EQ(bar->progress(), c.expected) << c.set;
    EXPECT_EQ(bar->dumpDescription(), c.shown) << c.set;
  }
}

}  // namespace

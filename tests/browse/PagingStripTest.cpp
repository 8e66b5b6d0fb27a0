/*
 * Tests PagingStrip's page arithmetic, both with no inset and with a 10-point inset. viewsOnPages
 * creates views at the frames the strip gives for pages, so pageOfView and reusableView see views
 * exactly where the strip would place them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "browse/PagingStrip.h"

namespace {

constexpr CGFloat kInsets[] = {0, 10};

// Views placed where the strip puts the given pages.
std::vector<std::shared_ptr<UIView>> viewsOnPages(const PagingStrip& strip, const std::vector<int64_t>& pages) {
  std::vector<std::shared_ptr<UIView>> views;
  for (const int64_t page : pages) views.push_back(UIView::create(strip.frameOfPage(page)));
  return views;
}

TEST(PagingStripTest, WithoutAWidthEverythingIsPageZeroAndNoPageGetsAView) {
  for (const CGFloat inset : kInsets) {
    SCOPED_TRACE(inset);
    // The width is zero. Any offset or view then maps to page 0, and needsView is false for every
    // page 0 through 4.
    const PagingStrip strip(CGRect::make(0, 0, 0, 150), 5, inset);
    EXPECT_EQ(strip.pageAtOffset(900), 0u);
    EXPECT_EQ(strip.pageOfView(*UIView::create(CGRect::make(900, 0, 100, 150))), 0);
    const std::vector<std::shared_ptr<UIView>> none;
    for (int64_t page = 0; page < 5; ++page) EXPECT_FALSE(strip.needsView(page, none)) << page;
  }
}

TEST(PagingStripTest, AViewMoreThanOnePageAwayInEitherDirectionIsReused) {
  struct Case {
    uint64_t current;
    int expected;  // index of the reused view, -1 for a new one
  };
  for (const CGFloat inset : kInsets) {
    const PagingStrip strip(CGRect::make(0, 0, 100, 150), 10, inset);
    const auto views = viewsOnPages(strip, {3, 4, 5});
    // Views sit on pages 3, 4 and 5, at indexes 0, 1 and 2. The expected index is the first view
    // more than one page from current. At current 2 that is page 4 (index 1); at current 6 it is
    // page 3 (index 0). At current 4 no view qualifies, so the factory's view is returned.
    for (const auto& c : {Case{4, -1}, Case{3, 2}, Case{2, 1}, Case{6, 0}}) {
      SCOPED_TRACE(testing::Message() << "inset " << inset << ", current " << c.current);
      const auto made = UIView::create();
      const auto chosen = strip.reusableView(views, c.current, [&] { return made; });
      EXPECT_EQ(chosen, c.expected < 0 ? made : views[static_cast<size_t>(c.expected)]);
    }
  }
}

}  // namespace

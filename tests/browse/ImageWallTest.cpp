/*
 * Tests the paging image wall, a horizontally scrolling carousel that keeps item views only for
 * the current page and its neighbours. Pages acts as both data source and delegate: its public
 * fields set the page count, autoplay answer, interval and address prefix, and it records taps.
 * Each test runs in a reset process on virtual time. SetUp registers images, preloads the cache
 * with a hundred page images so loads finish without a network, makes animations instant, and
 * attaches Pages before the first layout. Tests move the wall through content offsets, drags,
 * timers and gesture recognizers, then read back the visible pages, page control, caption and
 * pending timers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browse/ImageWall.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/ViewDriver.h"
#include "support/ImageLoads.h"
#include "support/ProcessReset.h"
#include "support/VirtualTime.h"

namespace {

// Reads every answer from a public field, so a test can change the wall's inputs between calls to
// showWall.
class Pages : public ImageWallDataSource, public ImageWallDelegate {
 public:
  int64_t count = 3;
  bool autoplay = false;
  float interval = 5;
  // Whether it implements allowCarousel and timeOfCarousel at all.
  bool answersCarousel = true;
  std::string prefix = "http://img/";
  std::vector<uint64_t> taps;

  int64_t numberOfImages(ImageWall&) override { return count; }
  std::string placeholderImageStr(ImageWall&) override { return "wall_placeholder"; }
  // Addresses are prefix plus index, which match the preloaded cache for indices 0 to 99; an empty
  // prefix gives an address that cannot load.
  std::string imageUrlAtIndex(ImageWall&, uint64_t index) override { return prefix + std::to_string(index); }
  bool implementsShowTitleAtIndex() const override { return true; }
  std::string showTitleAtIndex(ImageWall&, uint64_t index) override { return "title " + std::to_string(index); }
  void imageItemDidClick(ImageWall&, uint64_t index) override { taps.push_back(index); }
  bool implementsAllowCarousel() const override { return answersCarousel; }
  bool allowCarousel(ImageWall&) override { return autoplay; }
  bool implementsTimeOfCarousel() const override { return answersCarousel; }
  float timeOfCarousel(ImageWall&) override { return interval; }
};

class ImageWallTest : public ::testing::Test {
 protected:
  static constexpr CGFloat kWidth = 320;

  void SetUp() override {
    UIImage::registerNamedImage("wall_placeholder", CGSize{10, 10});
    UIImage::registerNamedImage("wall_poster", CGSize{16, 9});
    // Every page image is at hand, so no test reaches for the network.
    for (int i = 0; i < 100; ++i) ImageCache::shared().preload("http://img/" + std::to_string(i), UIImage::imageNamed("wall_poster"));
    time.loop().setAnimationMode(RunLoop::AnimationMode::Instant);
    wall->setDataSource(pages);
    wall->setDelegate(pages);
    wall->layoutIfNeeded();
  }

  // Maps each item view to its page by dividing the view's x origin by the page width, then sorts
  // the result; a view at x 640 is page 2.
  std::vector<int64_t> pagesWithViews() const {
    std::vector<int64_t> result;
    for (const auto& item : wall->items()) result.push_back(static_cast<int64_t>(item->frame().origin.x / kWidth));
    std::sort(result.begin(), result.end());
    return result;
  }
  // Moves pages by setting the offset directly, without a drag gesture.
  void scrollTo(CGFloat page) { wall->scrollview()->setContentOffset({page * kWidth, 0}); }

  ProcessReset reset;
  VirtualTime time;
  std::shared_ptr<Pages> pages = std::make_shared<Pages>();
  std::shared_ptr<ImageWall> wall = ImageWall::create(CGRect::make(0, 0, kWidth, 160));
};

TEST_F(ImageWallTest, ShowBuildsTheCurrentPageAndItsNeighbours) {
  struct Case {
    int64_t count;
    uint64_t shown;
    std::vector<int64_t> views;
    long dot;
  };
  // Views exist for the shown page and each neighbour, so there are three in the middle and two at
  // either end. A page beyond the last one, such as 9 of 3, is clamped to the last page, 2, which
  // also sets the dot, the offset and the caption.
  for (const auto& c : {Case{5, 2, {1, 2, 3}, 2}, Case{5, 0, {0, 1}, 0}, Case{5, 4, {3, 4}, 4},
                        Case{3, 9, {1, 2}, 2}}) {
    pages->count = c.count;
    wall->showWall(c.shown);
    EXPECT_EQ(pagesWithViews(), c.views) << c.count << "/" << c.shown;
    EXPECT_EQ(wall->page_control()->currentPage(), c.dot);
    EXPECT_EQ(wall->page_control()->numberOfPages(), c.count);
    EXPECT_EQ(wall->scrollview()->contentOffset().x, static_cast<CGFloat>(c.dot) * kWidth);
    EXPECT_EQ(wall->lb_title()->text(), "title " + std::to_string(c.dot));
  }
}

// Scrolling one page at a time through 100 pages never holds more than three views, and at the end
// those views sit on pages 97 to 99.
TEST_F(ImageWallTest, PagingThroughAHundredPagesRecyclesThreeViews) {
  pages->count = 100;
  wall->showWall(0);
  for (int page = 1; page < 100; ++page) {
    scrollTo(page);
    ASSERT_LE(wall->items().size(), 3u) << page;
  }
  EXPECT_EQ(wall->items().size(), 3u);
  EXPECT_EQ(pagesWithViews(), (std::vector<int64_t>{97, 98, 99}));
  EXPECT_EQ(wall->currentIndex(), 99u);
  EXPECT_EQ(wall->page_control()->currentPage(), 99);
  EXPECT_EQ(wall->lb_title()->text(), "title 99");
}

// Moving from page 3 to page 4 needs a view for page 5. The view on page 2, now two pages behind,
// is moved there and given page 5's address.
TEST_F(ImageWallTest, MovingOnOnePageReusesTheViewTwoPagesBehind) {
  pages->count = 8;
  wall->showWall(3);
  std::shared_ptr<WallImageItem> pageTwo;
  for (const auto& item : wall->items()) {
    if (item->frame().origin.x == 2 * kWidth) pageTwo = item;
  }
  ASSERT_TRUE(pageTwo);
  scrollTo(4);
  EXPECT_EQ(pageTwo->frame().origin.x, 5 * kWidth);
  EXPECT_EQ(pageTwo->imageUrlStr(), "http://img/5");
  EXPECT_EQ(pagesWithViews(), (std::vector<int64_t>{3, 4, 5}));
}

TEST_F(ImageWallTest, OffsetsRoundToTheNearestPageWithinThePages) {
  pages->count = 4;
  wall->showWall(0);
  struct Case {
    CGFloat page;
    uint64_t expected;
  };
  // Offsets round to the nearest page, so 1.5 goes to 2 and 1.49 to 1. Negative offsets clamp to 0
  // and 9 clamps to the last page, 3. A tap on any item reports the current index, not the page
  // the item sits on.
  for (const auto& c : {Case{1.5, 2}, Case{1.49, 1}, Case{-3, 0}, Case{2, 2}, Case{9, 3}}) {
    scrollTo(c.page);
    EXPECT_EQ(wall->currentIndex(), c.expected) << c.page;
    EXPECT_EQ(wall->page_control()->currentPage(), static_cast<long>(c.expected));
    wall->items().front()->gestureRecognizers().front()->recognize();
    ASSERT_FALSE(pages->taps.empty());
    EXPECT_EQ(pages->taps.back(), c.expected) << c.page;
  }
  EXPECT_LE(wall->items().size(), 3u);
}

// With a 5 s interval the page has not turned at 4.9 s but has at 5 s. After the last of three
// pages it wraps to 0 and the offset returns to 0.
TEST_F(ImageWallTest, AutoplayTurnsEveryIntervalAndWrapsToTheFirstPage) {
  pages->autoplay = true;
  wall->showWall(0);
  std::vector<uint64_t> seen{wall->currentIndex()};
  for (int turn = 0; turn < 3; ++turn) {
    time.loop().advance(4.9);
    EXPECT_EQ(wall->currentIndex(), seen.back()) << "too early at turn " << turn;
    time.loop().advance(0.1);
    time.loop().runUntilIdle();
    seen.push_back(wall->currentIndex());
  }
  EXPECT_EQ(seen, (std::vector<uint64_t>{0, 1, 2, 0}));
  EXPECT_EQ(wall->scrollview()->contentOffset().x, 0);
  EXPECT_LE(wall->items().size(), 3u);
}

TEST_F(ImageWallTest, ADragStopsAutoplayUntilTheViewComesToRest) {
  pages->autoplay = true;
  wall->showWall(0);
  time.loop().advance(3);
  // A 200-point drag stops the timer and leaves the wall on page 1, the nearest page. Autoplay
  // restarts only after release and settling, and the next turn comes a full interval after that.
  ViewDriver::drag(*wall->scrollview(), {-200, 0});
  EXPECT_FALSE(wall->isCarouselRunning());
  time.loop().advance(10);
  EXPECT_EQ(wall->currentIndex(), 1u);  // where the finger left it, no autoplay meanwhile
  ViewDriver::release(*wall->scrollview());
  time.loop().runUntilIdle();
  ASSERT_TRUE(wall->isCarouselRunning());
  EXPECT_EQ(wall->currentIndex(), 1u);
  time.loop().advance(4.9);
  EXPECT_EQ(wall->currentIndex(), 1u);  // a full interval after coming to rest
  time.loop().advance(0.1);
  time.loop().runUntilIdle();
  EXPECT_EQ(wall->currentIndex(), 2u);
  // Exactly one timer is still pending afterwards.
  EXPECT_EQ(time.loop().pendingTimers().size(), 1u);
}

// Calling beginCarousel or showWall again while the carousel runs must replace the timer rather
// than add one, and cancelCarousel removes it.
TEST_F(ImageWallTest, StartingAgainLeavesOneTimer) {
  pages->autoplay = true;
  wall->showWall(0);
  wall->beginCarousel();
  wall->showWall(0);
  EXPECT_EQ(time.loop().pendingTimers().size(), 1u);
  wall->cancelCarousel();
  EXPECT_TRUE(time.loop().pendingTimers().empty());
}

// With no delegate there is no interval to ask for, and once started the wall turns every 2 s.
TEST_F(ImageWallTest, WithoutADelegateAutoplayTurnsEveryTwoSeconds) {
  wall->setDelegate(nullptr);
  wall->showWall(0);
  wall->beginCarousel();
  time.loop().advance(1.9);
  EXPECT_EQ(wall->currentIndex(), 0u);
  time.loop().advance(0.1);
  time.loop().runUntilIdle();
  EXPECT_EQ(wall->currentIndex(), 1u);
}

// When the delegate stops implementing the carousel questions, the wall keeps its last autoplay
// answer, which is off if it was never asked, and uses a 2 s interval.
TEST_F(ImageWallTest, ADelegateThatDoesNotAnswerKeepsTheLastAutoplayAnswerEveryTwoSeconds) {
  struct Case {
    const char* name;
    std::optional<bool> earlier;
    bool runs;
  };
  for (const auto& c :
       {Case{"never answered", std::nullopt, false}, Case{"on before", true, true}, Case{"off before", false, false}}) {
    SCOPED_TRACE(c.name);
    auto fresh = ImageWall::create(CGRect::make(0, 0, kWidth, 160));
    fresh->setDataSource(pages);
    fresh->setDelegate(pages);
    fresh->layoutIfNeeded();
    if (c.earlier) {
      pages->answersCarousel = true;
      pages->autoplay = *c.earlier;
      fresh->showWall(0);
      fresh->cancelCarousel();
    }
    pages->answersCarousel = false;
    // Sets autoplay opposite to the expected result, so a wall that still asked the delegate would
    // fail the check.
    pages->autoplay = !c.runs;  // what it would say if it were asked
    fresh->showWall(0);
    EXPECT_EQ(fresh->isCarouselRunning(), c.runs);
    if (!c.runs) continue;
    time.loop().advance(1.9);  // the delegate's own 5 s are never asked for
    EXPECT_EQ(fresh->currentIndex(), 0u);
    time.loop().advance(0.1);
    time.loop().runUntilIdle();
    EXPECT_EQ(fresh->currentIndex(), 1u);
  }
}

// With one page the dots are hidden and autoplay never moves the page.
TEST_F(ImageWallTest, OnePageHidesTheDotsAndAutoplayStaysPut) {
  pages->count = 1;
  pages->autoplay = true;
  wall->showWall(0);
  EXPECT_FALSE(wall->page_control()->showsDots());
  time.loop().advance(11);
  EXPECT_EQ(wall->currentIndex(), 0u);
  EXPECT_EQ(wall->scrollview()->contentOffset().x, 0);
}

// Going from five pages to none removes every view and the content width, so scrolling, autoplay
// and taps have nothing to act on.
TEST_F(ImageWallTest, NoPagesAfterSomeLeavesNothingToShowOrTouch) {
  pages->count = 5;
  wall->showWall(2);
  pages->count = 0;
  wall->showWall(2);
  EXPECT_TRUE(wall->items().empty());
  EXPECT_TRUE(wall->scrollview()->subviews().empty());
  EXPECT_EQ(wall->page_control()->numberOfPages(), 0);
  EXPECT_EQ(wall->scrollview()->contentSize().width, 0);
  scrollTo(3);
  wall->beginCarousel();
  time.loop().advance(6);
  EXPECT_EQ(wall->currentIndex(), 0u);
  EXPECT_TRUE(pages->taps.empty());
}

// An empty wall also clears the caption and resets the offset, and a later drag leaves it on page
// 0 with no views.
TEST_F(ImageWallTest, NoPagesAfterSomeClearTheCaptionAndTheOffset) {
  pages->count = 3;
  wall->showWall(2);
  ASSERT_EQ(wall->lb_title()->text(), "title 2");
  pages->count = 0;
  wall->showWall(2);
  EXPECT_TRUE(wall->items().empty());
  EXPECT_FALSE(wall->page_control()->showsDots());
  EXPECT_EQ(wall->lb_title()->text(), "");
  EXPECT_EQ(wall->scrollview()->contentOffset().x, 0);
  ViewDriver::drag(*wall->scrollview(), {-200, 0});
  ViewDriver::release(*wall->scrollview());
  time.loop().runUntilIdle();
  EXPECT_EQ(wall->scrollview()->contentOffset().x, 0);
  EXPECT_EQ(wall->currentIndex(), 0u);
  EXPECT_TRUE(wall->items().empty());
}

// A wall created without a frame has zero width, so it builds no views and treats any offset as
// page 0.
TEST_F(ImageWallTest, AWallWithoutWidthCountsAsPageZero) {
  auto narrow = ImageWall::create();
  narrow->setDataSource(pages);
  narrow->setDelegate(pages);
  narrow->showWall(1);
  EXPECT_TRUE(narrow->items().empty());
  narrow->scrollview()->setContentOffset({50, 0});
  EXPECT_EQ(narrow->currentIndex(), 0u);
  EXPECT_EQ(narrow->page_control()->currentPage(), 0);
  EXPECT_TRUE(narrow->items().empty());
}

// The first load is served from the cache. With an empty prefix the item starts loading, and once
// loads settle the failed download leaves the placeholder image in place.
TEST_F(ImageWallTest, AFailedDownloadKeepsThePlaceholder) {
  pages->count = 2;
  wall->showWall(0);
  time.loop().runUntilIdle();
  EXPECT_EQ(wall->items().front()->image(), UIImage::imageNamed("wall_poster"));
  // No address: the loads fail without the network.
  pages->prefix = "";
  wall->showWall(0);
  auto item = wall->items().front();
  EXPECT_TRUE(item->isLoading());
  ASSERT_TRUE(settleImageLoads());
  EXPECT_FALSE(item->isLoading());
  EXPECT_EQ(item->image(), UIImage::imageNamed("wall_placeholder"));
}

}  // namespace

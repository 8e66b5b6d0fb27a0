/*
 * Tests the paged poster wall. Posters serves as both data source and delegate: it gives the wall
 * a count, addresses and titles, and records the page changes and taps the wall reports. The wall
 * lays out only whole pages, recycles page views as the scroll offset changes, and reports a new
 * page once per change. SetUp registers the placeholder and preloads all thirty addresses into the
 * shared image cache, so loads can finish without the network.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "browse/GalleryWall.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "support/ImageLoads.h"
#include "support/ProcessReset.h"
#include "support/VirtualTime.h"

namespace {

// count, titled and prefix may be changed between show calls; pageChanges and taps collect what
// the wall reports.
class Posters : public GalleryWallDataSource, public GalleryWallDelegate {
 public:
  int64_t count = 30;
  bool titled = true;
  std::string prefix = "http://poster/";
  std::vector<uint64_t> pageChanges;
  std::vector<int64_t> taps;

  int64_t numberOfGalleryItems(GalleryWall&) override { return count; }
  std::string placeholderOfGalleryImageStr(GalleryWall&) override { return "poster_placeholder"; }
  std::string imageUrlAtGalleryIndex(GalleryWall&, uint64_t index) override { return prefix + std::to_string(index); }
  bool implementsTitleAtGalleryIndex() const override { return titled; }
  std::string titleAtGalleryIndex(GalleryWall&, uint64_t index) override { return "poster " + std::to_string(index); }
  void galleryWallDidChangePage(GalleryWall&, uint64_t page) override { pageChanges.push_back(page); }
  void galleryWallSubItemDidClick(GalleryWall&, int64_t index) override { taps.push_back(index); }
};

class GalleryWallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UIImage::registerNamedImage("poster_placeholder", CGSize{3, 4});
    // Every poster is at hand, so no test reaches for the network.
    for (int i = 0; i < 30; ++i) ImageCache::shared().preload("http://poster/" + std::to_string(i), UIImage::imageNamed("poster_placeholder"));
    gallery->setDataSource(posters);
    gallery->setDelegate(posters);
  }

  std::vector<int64_t> pagesWithViews() const {
    std::vector<int64_t> result;
    for (const auto& item : gallery->items()) result.push_back(gallery->pageOfItem(*item));
    std::sort(result.begin(), result.end());
    return result;
  }
  std::shared_ptr<GalleryItem> viewOfPage(int64_t page) const {
    for (const auto& item : gallery->items()) {
      if (gallery->pageOfItem(*item) == page) return item;
    }
    return nullptr;
  }
  // Offsets by whole scroll-view widths. The scroll view is 379 wide, so page 1 begins at x 379.
  void scrollToPage(int page) { gallery->scrollview()->setContentOffset({page * gallery->scrollview()->bounds().width(), 0}); }

  ProcessReset reset;
  VirtualTime time;
  std::shared_ptr<Posters> posters = std::make_shared<Posters>();
  // A 359-wide wall with three posters per page; the 10-point height given here becomes the poster
  // height of 150.
  std::shared_ptr<GalleryWall> gallery = GalleryWall::create(CGRect::make(0, 20, 359, 10), 3);
};

// Item width is (width - 10 × (perPage - 1)) / perPage, and height is four thirds of the width
// rounded down. For example, 359 with 3 gives (359 - 20) / 3 = 113 and 150.67, which becomes 150.
// A perPage of 0 acts like 1.
TEST(GalleryWallSizeTest, PostersFillTheWidthAtThreeToFour) {
  struct Case {
    uint64_t perPage;
    float width;
    CGFloat itemWidth;
    CGFloat itemHeight;
  };
  for (const auto& c : {Case{3, 359, 113, 150}, Case{5, 752, 142.4f, 189}, Case{1, 300, 300, 400}, Case{0, 300, 300, 400}}) {
    const CGSize size = GalleryWall::calcItemSize(c.perPage, c.width);
    EXPECT_FLOAT_EQ(static_cast<float>(size.width), static_cast<float>(c.itemWidth)) << c.perPage << "/" << c.width;
    EXPECT_EQ(size.height, c.itemHeight) << c.perPage << "/" << c.width;
  }
}

TEST_F(GalleryWallTest, GeometryFollowsThePosterSize) {
  EXPECT_EQ(gallery->frame(), CGRect::make(0, 20, 359, 150));
  // The scroll view overhangs the wall by 10 on each side. Page 2 therefore starts at 2 × 379 + 10
  // = 768, and its slots sit at 0, 123 and 246, each 113 wide plus a 10-point gap.
  EXPECT_EQ(gallery->scrollview()->frame(), CGRect::make(-10, 0, 379, 150));
  posters->count = 9;
  gallery->show();
  scrollToPage(1);
  auto page = viewOfPage(2);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->frame().origin.x, 768);
  std::vector<CGFloat> slotX;
  for (const auto& slot : page->subviews()) {
    slotX.push_back(slot->frame().origin.x);
    EXPECT_EQ(slot->frame().size, (CGSize{113, 150}));
  }
  EXPECT_EQ(slotX, (std::vector<CGFloat>{0, 123, 246}));
}

TEST_F(GalleryWallTest, OnlyWholePagesAreShown) {
  struct Case {
    int64_t count;
    uint64_t pages;
    std::vector<int64_t> views;
  };
  // Only full pages count: 7 posters make 2 pages, 2 or 0 make none, and 30 make 10. Views exist
  // only around the current page, and content width is 379 per page.
  for (const auto& c : {Case{7, 2, {0, 1}}, Case{2, 0, {}}, Case{0, 0, {}}, Case{30, 10, {0, 1}}}) {
    posters->count = c.count;
    gallery->show();
    EXPECT_EQ(gallery->allPages(), c.pages) << c.count;
    EXPECT_EQ(pagesWithViews(), c.views) << c.count;
    EXPECT_EQ(gallery->scrollview()->contentSize().width, 379.0 * static_cast<double>(c.pages));
  }
  posters->count = 7;
  gallery->show();
  scrollToPage(1);
  EXPECT_EQ(viewOfPage(1)->imageUrls(), (std::vector<std::string>{"http://poster/3", "http://poster/4", "http://poster/5"}));
  // Scrolling past the last whole page leaves the current page at 1.
  scrollToPage(5);  // past the last whole page
  EXPECT_EQ(gallery->currentPageIndex(), 1u);
}

TEST_F(GalleryWallTest, ATapReportsThePosterIndexOverAllPages) {
  gallery->show();
  scrollToPage(2);
  // Slot 1 on page 2 is poster 2 × 3 + 1 = 7.
  viewOfPage(2)->slot(1)->gestureRecognizers().front()->recognize();
  EXPECT_EQ(posters->taps, (std::vector<int64_t>{7}));
}

TEST_F(GalleryWallTest, PagingReportsEachChangeOnceAndRecyclesThreeViews) {
  gallery->show();
  EXPECT_TRUE(posters->pageChanges.empty());
  scrollToPage(1);
  EXPECT_EQ(pagesWithViews(), (std::vector<int64_t>{0, 1, 2}));
  auto pageOne = viewOfPage(1);
  // After moving to page 3, views cover pages 2, 3 and 4. Page 1's view is the one moved to page
  // 4, so only three views ever exist.
  scrollToPage(2);
  scrollToPage(3);
  EXPECT_EQ(viewOfPage(4), pageOne);
  EXPECT_EQ(posters->pageChanges, (std::vector<uint64_t>{1, 2, 3}));
  EXPECT_EQ(gallery->items().size(), 3u);
}

TEST_F(GalleryWallTest, AReusedSlotNeverShowsThePreviousPagesPoster) {
  // A 1×1 crop, different from the placeholder, stands in for posters 0 to 5, so a leftover poster
  // would be noticed.
  auto oldPoster = UIImage::imageNamed("poster_placeholder")->imageInRect(CGRect::make(0, 0, 1, 1));
  for (int i = 0; i < 6; ++i) ImageCache::shared().preload("http://poster/" + std::to_string(i), oldPoster);
  posters->count = 15;
  gallery->show();
  auto pageZero = viewOfPage(0);
  // Page 3's posters have no address, so they fail and must leave the placeholder; page 0's
  // posters are still on their way when its view moves to page 3.
  posters->prefix = "";
  scrollToPage(1);
  scrollToPage(2);
  ASSERT_EQ(viewOfPage(3), pageZero);
  ASSERT_TRUE(settleImageLoads());
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(pageZero->slot(i)->image(), UIImage::imageNamed("poster_placeholder")) << i;
    EXPECT_FALSE(pageZero->slot(i)->isLoading());
  }
}

// A second show with 3 untitled posters starts again from page 0 and reports no page change; every
// slot is visible but its caption is hidden.
TEST_F(GalleryWallTest, ShowingAgainStartsFromTheNewList) {
  gallery->show();
  scrollToPage(2);
  posters->pageChanges.clear();
  posters->count = 3;
  posters->titled = false;
  gallery->show();
  EXPECT_EQ(pagesWithViews(), (std::vector<int64_t>{0}));
  EXPECT_TRUE(posters->pageChanges.empty());
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_FALSE(viewOfPage(0)->slot(i)->isHidden());
    EXPECT_TRUE(viewOfPage(0)->slot(i)->lb_title()->isHidden());
  }
}

TEST_F(GalleryWallTest, CaptionsShowOnTheSlotsThatHavePosters) {
  posters->count = 3;
  gallery->show();
  auto page = viewOfPage(0);
  EXPECT_EQ(page->slot(2)->lb_title()->text(), "poster 2");
  EXPECT_FALSE(page->slot(2)->lb_title()->isHidden());
  // The caption covers the bottom 35 points of the 113×150 slot.
  EXPECT_EQ(page->slot(2)->lb_title()->frame(), CGRect::make(0, 115, 113, 35));
}

// Shrinking to one poster leaves no whole page. Scrolling then reports no change, and a slot kept
// from the earlier show reports no tap.
TEST_F(GalleryWallTest, NoPagesIgnoreScrollsAndTaps) {
  posters->count = 9;
  gallery->show();
  auto slot = viewOfPage(0)->slot(0);
  posters->count = 1;
  gallery->show();
  scrollToPage(2);
  slot->gestureRecognizers().front()->recognize();
  EXPECT_TRUE(posters->pageChanges.empty());
  EXPECT_TRUE(posters->taps.empty());
  EXPECT_TRUE(gallery->items().empty());
}

}  // namespace

/*
 * Tests ListViewCell, the list row for a title, fed either a loose Value dictionary through
 * valueForCell or a VideoFavorite through valueForCell2. The cell is created once per test and
 * reused across cases, so each case also checks that nothing from the previous fill leaks through.
 * The row shows the title text, rating text, a star bar and a tags-or-intro line. Poster loading
 * goes through ImageCache and the virtual loop, which is why some checks come only after the loop
 * runs until idle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/VideoFavorite.h"
#include "core/ui/ListViewCell.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIScreen.h"
#include "support/ProcessReset.h"
#include "support/VirtualTime.h"

namespace {

class ListViewCellTest : public ::testing::Test {
 protected:
  // 0 when only the grey stars show.
  double colouredStarWidth() const {
    const auto& stars = cell->starLabel()->topImg();
    if (stars->isHidden() || !stars->image()) return 0;
    return stars->image()->size().width;
  }

  ProcessReset reset;
  VirtualTime time;
  std::shared_ptr<ListViewCell> cell = ListViewCell::create(UITableViewCellStyle::Default, "LIST_CELL");
};

// Year is appended only when it is present, non-empty and non-zero. The rating line reads "rating
// (count人评)", or "(暂无评分)" when the rating is missing or empty. The third line shows the tags when
// they are non-empty and otherwise the intro. Numbers and numeric strings give the same output,
// and star width is 62 × rating/10, so 8.5 gives 52.7.
TEST_F(ListViewCellTest, ShowsTitleYearRatingAndTagsOrIntro) {
  struct Case {
    const char* what;
    Value title;
    std::string titleText;
    std::string ratingText;
    double stars;
    std::string introLine;
  };
  const std::vector<Case> cases{
      {"everything",
       {{"id", "7"},
        {"title", "Name"},
        {"year", "2015"},
        {"rating", "8.5"},
        {"rating_count", "1200"},
        {"tags", "剧情 / 爱情"},
        {"intro", "一个故事"}},
       "Name (2015)",
       "8.5 (1200人评)",
       52.7,
       "剧情 / 爱情"},
      {"numbers instead of texts",
       {{"title", "Name"}, {"year", 2015}, {"rating", 8.5}, {"rating_count", 1200}, {"tags", "剧情"}},
       "Name (2015)",
       "8.5 (1200人评)",
       52.7,
       "剧情"},
      {"year 0",
       {{"title", "Name"}, {"year", "0"}, {"rating", "7"}, {"rating_count", "3"}},
       "Name",
       "7 (3人评)",
       43.4,
       ""},
      {"no year, empty rating, empty tags",
       {{"title", "Name"}, {"rating", ""}, {"tags", ""}, {"intro", "一个故事"}},
       "Name",
       "(暂无评分)",
       0,
       "一个故事"},
      {"empty year, no rating",
       {{"title", "Name"}, {"year", ""}, {"intro", "一个故事"}},
       "Name",
       "(暂无评分)",
       0,
       "一个故事"},
  };
  for (const auto& c : cases) {
    cell->valueForCell(c.title);
    EXPECT_EQ(cell->lb_title()->text(), c.titleText) << c.what;
    EXPECT_EQ(cell->lb_rating_tip2()->text(), c.ratingText) << c.what;
    EXPECT_NEAR(colouredStarWidth(), c.stars, 0.01) << c.what;
    // The grey star background shows in every case, including when there is no rating.
    EXPECT_FALSE(cell->starLabel()->maskImg()->isHidden()) << c.what;
    EXPECT_EQ(cell->lb_intro()->text(), c.introLine) << c.what;
    EXPECT_EQ(cell->lb_rating_tip()->text(), "评分:") << c.what;
  }
}

// Each case first fills the cell from a title with an intro, then from a favourite. The
// favourite's third line must be its tags, or empty when the tags are empty, never the intro left
// over from before.
TEST_F(ListViewCellTest, AFavouriteShowsItsTagsOrAnEmptyLine) {
  struct Case {
    Value stored;
    std::string titleText;
    std::string ratingText;
    std::string introLine;
  };
  // Stored favourites carry "videoId" and "tags" (see VideoFavorite).
  const std::vector<Case> cases{
      {{{"videoId", "7"},
        {"title", "Name"},
        {"year", "2015"},
        {"rating", "8.5"},
        {"rating_count", "1200"},
        {"tags", "剧情"}},
       "Name (2015)",
       "8.5 (1200人评)",
       "剧情"},
      {{{"videoId", "7"}, {"title", "Name"}, {"year", "0"}, {"tags", ""}}, "Name", "(暂无评分)", ""},
  };
  for (const auto& c : cases) {
    // A row that showed a title's intro before must not keep it.
    cell->valueForCell({{"title", "Other"}, {"intro", "一个故事"}});
    const auto favorite = VideoFavorite::initWithDic(c.stored);
    ASSERT_TRUE(favorite);
    cell->valueForCell2(*favorite);
    EXPECT_EQ(cell->lb_title()->text(), c.titleText);
    EXPECT_EQ(cell->lb_rating_tip2()->text(), c.ratingText);
    EXPECT_EQ(cell->lb_intro()->text(), c.introLine);
  }
}

// Even when the poster is already in ImageCache, the placeholder (60×80) is set synchronously, and
// the cached image lands only once the loop runs. In both reuse orders, refilling the row with a
// title that has no poster leaves the placeholder in place. A Value that is not a dictionary
// clears the title, rating and stars instead of keeping the previous row.
TEST_F(ListViewCellTest, AReusedRowNeverShowsThePreviousPoster) {
  // Registers a poster image that the cache can hand back under the URL.
  UIImage::registerNamedImage("test_poster", CGSize{120, 160});
  ImageCache::shared().preload("http://img/a.jpg", UIImage::imageNamed("test_poster"));

  cell->valueForCell({{"title", "A"}, {"poster", "http://img/a.jpg"}});
  ASSERT_TRUE(cell->img_poster()->image());
  EXPECT_EQ(cell->img_poster()->image()->name(), "poster_placeholder");
  EXPECT_EQ(cell->img_poster()->image()->size(), (CGSize{60, 80}));
  time.loop().runUntilIdle();
  EXPECT_EQ(cell->img_poster()->image()->name(), "test_poster");

  // Reused before and after its poster arrived: the late image must not land on the new title.
  for (const bool waitForFirst : {true, false}) {
    cell->valueForCell({{"title", "A"}, {"poster", "http://img/a.jpg"}});
    if (waitForFirst) time.loop().runUntilIdle();
    cell->valueForCell({{"title", "B"}, {"rating", "8"}});
    time.loop().runUntilIdle();
    EXPECT_EQ(cell->img_poster()->image()->name(), "poster_placeholder") << waitForFirst;
  }

  // Something that is no title empties the row instead of keeping the last one.
  cell->valueForCell(Value("not a title"));
  time.loop().runUntilIdle();
  EXPECT_EQ(cell->lb_title()->text(), "");
  EXPECT_EQ(cell->lb_rating_tip2()->text(), "(暂无评分)");
  EXPECT_EQ(colouredStarWidth(), 0);
  EXPECT_EQ(cell->img_poster()->image()->name(), "poster_placeholder");
}

// The poster sits at (15, 10) at 60×80, and the text column starts 8 points to its right, at x=83.
// The title ends 30 points short of the cell's right edge. The star bar follows the "评分:" label,
// and its 62-point width matches the full-rating star image. The title's wrap width is the screen
// width minus 120.
TEST_F(ListViewCellTest, LaysOutThePosterAndTheTextColumn) {
  cell->setFrame(CGRect::make(0, 0, UIScreen::mainScreen().bounds().width(), ListViewCell::customHeightForCell()));
  cell->valueForCell({{"title", "Name"}, {"rating", "8.5"}, {"rating_count", "1200"}});
  cell->layoutIfNeeded();

  EXPECT_EQ(cell->img_poster()->frame(), CGRect::make(15, 10, 60, 80));
  EXPECT_EQ(cell->lb_title()->frame().minX(), 15 + 60 + 8);
  EXPECT_EQ(cell->lb_title()->frame().minY(), 10);
  EXPECT_EQ(cell->lb_title()->frame().maxX(), cell->frame().width() - 30);
  EXPECT_EQ(cell->lb_rating_tip()->frame().minX(), cell->lb_title()->frame().minX());
  EXPECT_EQ(cell->starLabel()->frame().minX(), cell->lb_rating_tip()->frame().maxX());
  EXPECT_EQ(cell->starLabel()->frame().width(), 62);
  EXPECT_EQ(cell->lb_title()->preferredMaxLayoutWidth(), UIScreen::mainScreen().bounds().width() - 120);
  EXPECT_EQ(cell->accessoryType(), UITableViewCellAccessoryType::DisclosureIndicator);
}

}  // namespace

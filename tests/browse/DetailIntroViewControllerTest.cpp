/*
 * Checks the information page that lists a title's facts. It covers how each field of the record,
 * or its absence, becomes the text of a label, and how the labels stack in a scrolling column
 * whose content height follows the intro. It also checks that the detail screen's intro row pushes
 * this page carrying the same record. The first two tests build the page directly through show;
 * the segue test goes through DetailFixture's fake backend and waits for the detail reply before
 * acting.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DetailFixture.h"
#include "browse/DetailIntroViewController.h"
#include "platform/ui/UIViewController.h"
#include "support/ScreenHarness.h"

namespace {

class DetailIntroViewControllerTest : public ::testing::Test {
 protected:
  // Passing withRecord as false skips setVideoInfo altogether, so the page is laid out with no
  // record; the "no record" case uses this to reach every label's fallback text. Layout runs
  // before returning, and the frame checks read the positions it sets.
  std::shared_ptr<DetailIntroViewController> show(const Value& record, bool withRecord = true) {
    auto page = DetailIntroViewController::create();
    if (withRecord) page->setVideoInfo(VideoInfo::initWithDic(record));
    harness.show(page);
    harness.layout();
    return page;
  }

  ScreenHarness harness;
};

TEST_F(DetailIntroViewControllerTest, EachFactOfTheRecordBecomesItsLine) {
  const Value full = {{"title", "青石桥"},      {"rating", "8.5"},       {"rating_count", "1200"},
                      {"area", "中国"},         {"year", "2010"},        {"director", "林远"},
                      {"actor", "白川, 夏禾"},  {"genres", "剧情"},      {"release_date", "2010-05-01"},
                      {"release_area", "中国"}, {"alias_title", "石桥"}, {"intro", "一座桥的故事。"}};
  // Each case gives the ten label texts in the same order as the lines vector read back below.
  struct Case {
    const char* name;
    Value record;
    bool withRecord;
    std::vector<std::string> lines;  // title, rating, area, year, director, performer, genres, publish, alias, intro
  };
  // Each variant differs from the full record in one or two keys, so an erased key and an empty
  // value can be told apart: a missing year shows 年份:暂无信息, while an empty one shows just 年份:.
  Value emptyRating = full;
  emptyRating["rating"] = "";
  Value noYear = full;
  noYear.erase("year");
  Value emptyYear = full;
  emptyYear["year"] = "";
  Value noArea = full;
  noArea.erase("release_area");
  noArea.erase("rating_count");
  Value noRelease = full;
  noRelease.erase("release_date");
  const std::vector<std::string> fullLines = {"青石桥",    "(8.5) 1200人评",  "地区:中国", "年份:2010",
                                              "导演:林远", "主演:白川, 夏禾", "类型:剧情", "上映:2010-05-01 中国",
                                              "又名:石桥", "一座桥的故事。"};
  // Copies the full expectation and replaces one line; for example, with(3, "年份:") keeps every
  // full line except the year.
  const auto with = [&](size_t index, const std::string& line) {
    auto lines = fullLines;
    lines[index] = line;
    return lines;
  };
  // Dropping rating_count shortens the rating to "(8.5)", and dropping release_area shortens the
  // release line to the date alone, so this case changes two lines.
  auto partial = with(1, "(8.5)");
  partial[7] = "上映:2010-05-01";
  const Case cases[] = {
      {"full", full, true, fullLines},
      {"empty rating", emptyRating, true, with(1, "(暂无评分)")},
      {"no year", noYear, true, with(3, "年份:暂无信息")},
      {"empty year", emptyYear, true, with(3, "年份:")},
      {"no count, no release area", noArea, true, partial},
      {"no release date", noRelease, true, with(7, "上映:暂无信息")},
      {"no record",
       Value(),
       false,
       {"", "(暂无评分)", "地区:暂无信息", "年份:暂无信息", "导演:暂无信息", "主演:暂无信息", "类型:暂无信息",
        "上映:暂无信息", "又名:暂无信息", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto page = show(c.record, c.withRecord);
    const std::vector<std::string> lines = {page->lb_title()->text(),    page->lb_rating()->text(),
                                            page->lb_area()->text(),     page->lb_year()->text(),
                                            page->lb_director()->text(), page->lb_performer()->text(),
                                            page->lb_genres()->text(),   page->lb_publish()->text(),
                                            page->lb_alias()->text(),    page->lb_intro()->text()};
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(DetailIntroViewControllerTest, TheColumnStacksUnderTheTitleAndTheScrollHeightFollowsTheIntro) {
  const auto page = show({{"title", "青石桥"}, {"rating", "8.5"}, {"intro", "短"}});
  // The column's width is the view's width less 20 points of margin on each side, and the title
  // starts at (20, 20).
  const CGFloat width = page->view()->bounds().width() - 40;
  EXPECT_EQ(page->lb_title()->frame().origin, (CGPoint{20, 20}));
  EXPECT_EQ(page->lb_title()->frame().width(), width);
  EXPECT_EQ(page->lb_area()->frame().width(), width);
  // The area line starts 2 + 15 + 2 points below the title, leaving a 15-point band between two
  // 2-point gaps. Later fact lines are 2 points apart, and the intro sits 15 below the alias.
  EXPECT_EQ(page->lb_area()->frame().minY(), page->lb_title()->frame().maxY() + 2 + 15 + 2);
  EXPECT_EQ(page->lb_year()->frame().minY(), page->lb_area()->frame().maxY() + 2);
  EXPECT_EQ(page->lb_intro()->frame().minY(), page->lb_alias()->frame().maxY() + 15);
  // The star label's frame is in its parent's coordinates; the rating text begins at 64, which is
  // 2 points past the star label's 62-point width.
  EXPECT_EQ(page->starLabel()->frame(), CGRect::make(0, 1.5, 62, 12));
  EXPECT_EQ(page->lb_rating()->frame().minX(), 64);
  // The pager starts below the top layout length, and its content ends 20 points under the intro.
  EXPECT_EQ(page->pager()->frame().minY(), page->topLayoutLength());
  EXPECT_EQ(page->pager()->contentSize().height, page->lb_intro()->frame().maxY() + 20);
  const CGFloat shortHeight = page->pager()->contentSize().height;

  // Sixty repeats of one sentence wrap the intro past ten lines. That must stretch the scroll
  // content by more than 150 points and make it taller than the pager, so the page can scroll.
  std::string story;
  for (int sentence = 0; sentence < 60; ++sentence) story += "桥下的河水流过了很多年。";
  const auto longPage = show({{"title", "青石桥"}, {"intro", story}});
  const CGFloat lines = longPage->lb_intro()->frame().height() / longPage->lb_intro()->font().lineHeight();
  EXPECT_GT(lines, 10) << "wrapped over many lines";
  EXPECT_EQ(longPage->pager()->contentSize().height, longPage->lb_intro()->frame().maxY() + 20);
  EXPECT_GT(longPage->pager()->contentSize().height, shortHeight + 150);
  EXPECT_GT(longPage->pager()->contentSize().height, longPage->pager()->bounds().height()) << "so the page scrolls";
}

// The detail screen's intro row opens this page with the title's record.
class DetailIntroSegue : public DetailFixture {
 protected:
  // The segue is registered before open so the intro row's transition has a page to create. An
  // ASSERT inside SetUp ends the test if the reply never lands.
  void SetUp() override {
    harness.segue<DetailIntroViewController>("toIntro");
    reply(seriesData());
    open();
    ASSERT_TRUE(loaded());
  }
};

TEST_F(DetailIntroSegue, TheIntroRowOpensTheInformationPageWithTheTitle) {
  // Advancing by the transition duration lets the push finish before the top controller is read.
  detail->toIntro();
  harness.advance(UIViewController::kTransitionDuration);
  const auto intro = harness.top<DetailIntroViewController>();
  ASSERT_TRUE(intro);
  EXPECT_EQ(intro->videoInfo(), state().videoInfo());
}

}  // namespace

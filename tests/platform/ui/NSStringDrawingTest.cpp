/*
 * Checks the text-measuring model used for layout. At point size s a Latin letter, accented
 * letter, space or malformed byte is 0.55 s wide (0.6 s in bold), and a wide character (CJK,
 * fullwidth, kana, Hangul) is s wide in either weight. A line is 1.2 s tall. Separate cases check
 * whole-text size, line wrapping and measurement bounded in width, height or line count.
 */
#include <gtest/gtest.h>

#include "platform/ui/NSStringDrawing.h"

namespace {

// Size 10 gives Latin 5.5, wide 10 and line height 12, which are the numbers every case below
// uses.
const UIFont kFont = UIFont::systemFontOfSize(10);

TEST(UIFontTest, NamesSizesAndBoldness) {
  EXPECT_FALSE(UIFont::systemFontOfSize(15).isBold());
  EXPECT_TRUE(UIFont::boldSystemFontOfSize(15).isBold());
  const UIFont named = UIFont::fontWithName("HelveticaNeue-Bold", 18);
  EXPECT_EQ(named.fontName(), "HelveticaNeue-Bold");
  EXPECT_EQ(named.pointSize(), 18);
  EXPECT_TRUE(named.isBold());
  EXPECT_FALSE(UIFont::fontWithName("HelveticaNeue", 18).isBold());
  EXPECT_EQ(UIFont::systemFontOfSize(15), UIFont::systemFontOfSize(15));
  EXPECT_NE(UIFont::systemFontOfSize(15), UIFont::boldSystemFontOfSize(15));
}

TEST(NSStringDrawingTest, WideCharactersTakeTwiceTheLatinWidth) {
  for (const CGFloat size : {10.0, 14.0, 16.0}) {
    const UIFont font = UIFont::systemFontOfSize(size);
    const CGSize latin = NSStringDrawing::sizeWithFont("abcd", font);
    const CGSize chinese = NSStringDrawing::sizeWithFont("更新至第", font);
    EXPECT_NEAR(chinese.width, 4 * size, 1e-9);
    EXPECT_NEAR(chinese.width / latin.width, 1 / 0.55, 1e-9);
    EXPECT_NEAR(latin.height, 1.2 * size, 1e-9);
    EXPECT_EQ(chinese.height, latin.height);
  }
  // Fullwidth forms, kana and Hangul are wide; accented Latin letters are not.
  EXPECT_NEAR(NSStringDrawing::sizeWithFont("Ａか한", kFont).width, 30, 1e-9);
  EXPECT_NEAR(NSStringDrawing::sizeWithFont("éü", kFont).width, 11, 1e-9);
  // Bold Latin is wider; bold CJK is not.
  const UIFont bold = UIFont::boldSystemFontOfSize(10);
  // Bold Latin is 6 per letter at size 10: 2 x 6 = 12.
  EXPECT_NEAR(NSStringDrawing::sizeWithFont("ab", bold).width, 12, 1e-9);
  EXPECT_NEAR(NSStringDrawing::sizeWithFont("评分", bold).width, 20, 1e-9);
}

TEST(NSStringDrawingTest, MeasuresLinesOfTheText) {
  struct Case {
    const char* label;
    std::string text;
    CGFloat width;
    CGFloat height;
  };
  const std::vector<Case> cases = {
      {"empty", "", 0, 0},
      {"line breaks", "ab\n更新\na", 20, 36},
      {"final line break opens a line", "ab\n", 11, 24},
      {"only spaces", "   ", 0, 12},
      {"malformed bytes count one each", std::string("a\xFF\xFE"), 16.5, 12},
  };
  for (const auto& c : cases) {
    const CGSize size = NSStringDrawing::sizeWithFont(c.text, kFont);
    EXPECT_NEAR(size.width, c.width, 1e-9) << c.label;
    EXPECT_NEAR(size.height, c.height, 1e-9) << c.label;
  }
}

TEST(NSStringDrawingTest, WrapsAtTheWidthKeepingWordsWhole) {
  struct Case {
    const char* label;
    const char* text;
    CGFloat maxWidth;
    std::vector<CGFloat> lines;
  };
  // Latin letters are 5.5 wide at size 10, CJK 10, a space 5.5.
  const std::vector<Case> cases = {
      {"fits", "ab cd", 100, {27.5}},
      {"word moves down whole", "ab cd", 20, {11, 11}},
      {"exact fit stays on the line", "ab cd", 27.5, {27.5}},
      {"long word cut between letters", "abcdefgh", 22, {22, 22}},
      {"CJK breaks anywhere", "更新至第八集", 35, {30, 30}},
      {"CJK after a word", "ab更新", 25, {21, 10}},
      {"no bound", "ab cd ef", 0, {44}},
  };
  for (const auto& c : cases) {
    const auto lines = NSStringDrawing::lineWidths(c.text, kFont, c.maxWidth);
    ASSERT_EQ(lines.size(), c.lines.size()) << c.label;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_NEAR(lines[i], c.lines[i], 1e-9) << c.label << " line " << i;
  }
}

TEST(NSStringDrawingTest, BoundedMeasurementGrowsInLinesAndStopsAtItsLimits) {
  const std::string intro = "一部讲述两个家庭三代人的故事";  // 14 wide characters, 140 at size 10
  const CGSize oneLine = NSStringDrawing::boundingRectWithSize(intro, kFont, {200, 0});
  const CGSize narrow = NSStringDrawing::boundingRectWithSize(intro, kFont, {50, 0});
  EXPECT_EQ(oneLine, (CGSize{140, 12}));
  // At width 50, five wide characters fit per line, so 14 of them take 5 + 5 + 4 = three lines of
  // 12.
  EXPECT_NEAR(narrow.height, 3 * 12, 1e-9);
  EXPECT_NEAR(narrow.width, 50, 1e-9);

  // A limit of 2 lines, or a height of 30 (room for two full lines of 12), stops at 24.
  EXPECT_NEAR(NSStringDrawing::boundingRectWithSize(intro, kFont, {50, 0}, 2).height, 24, 1e-9);
  EXPECT_NEAR(NSStringDrawing::boundingRectWithSize(intro, kFont, {50, 30}).height, 24, 1e-9);
  // A height below one line still shows one.
  EXPECT_NEAR(NSStringDrawing::boundingRectWithSize(intro, kFont, {50, 5}).height, 12, 1e-9);
}

}  // namespace

/*
 * Checks that text measured through Pango agrees with what is drawn: font line height and line
 * widths, wrapping, alignment, line limits with each break mode, a button's title colour per
 * state, a constraint-placed label that gets its text late, a huge string handled as its visible
 * start, and a wrapped label filling its measured height. Each test adds labels to the fixture's
 * white 200 x 100 window, paints it with WindowPicture and counts dark pixels inside or outside
 * point rectangles. Labels made inside loops are removed at the end of each pass, so every case
 * paints alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/NSStringDrawing.h"
#include "platform/ui/TextPrefix.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/render/PangoTextMeasurer.h"
#include "support/ScopedTextMeasurer.h"
#include "support/VirtualTime.h"
#include "support/WindowPicture.h"

namespace {

// The pixel bounds below assume this 15-point size: a wide character is about one em, so four of
// them measure near 60 points.
const UIFont kFont = UIFont::systemFontOfSize(15);
// Wide characters mixed with digits; doubled or tripled, it is far wider than the narrow frames
// below, which forces wrapping or truncation.
const std::string kChinese = "更新至第12集";

// A plain function wrapping the pixel's own test, so it can be passed to count() and rowsWith() as
// a predicate.
bool isDark(const WindowPicture::Pixel& pixel) { return pixel.isDark(); }

// Text measured and drawn with the fonts installed (Pango), as the app does.
class TextDrawingTest : public ::testing::Test {
 protected:
  // On white, only glyph pixels count as dark, so a dark count measures where text landed.
  TextDrawingTest() { window->setBackgroundColor(UIColor::whiteColor()); }

  // Each label gets kFont and is added straight to the window; callers remove it themselves before
  // making the next one.
  std::shared_ptr<UILabel> label(const std::string& text, const CGRect& frame) {
    auto made = UILabel::create(frame);
    made->setText(text);
    made->setFont(kFont);
    window->addSubview(made);
    return made;
  }

  // Declared before window, so it is constructed first and destroyed last, around every view the
  // test makes.
  ScopedTextMeasurer pango{nullptr};
  std::shared_ptr<UIWindow> window = UIWindow::create(CGRect::make(0, 0, 200, 100));
};

TEST_F(TextDrawingTest, PangoMeasuresWidthsLinesAndWrapsAsTheFontDraws) {
  const PangoTextMeasurer measurer;
  // The bounds check it against 15-point text: above 15 and below 24, that is 15 × 1.6.
  const CGFloat height = measurer.lineHeight(kFont);
  EXPECT_GT(height, 15);
  EXPECT_LT(height, 15 * 1.6);
  EXPECT_EQ(kFont.lineHeight(), height) << "the font's metrics are the measurer's";
  // Empty text has no lines at all, and a newline always starts a second line even with no width
  // limit (0).
  EXPECT_TRUE(measurer.lineWidths("", kFont, 0).empty());
  EXPECT_EQ(measurer.lineWidths("a\nb", kFont, 0).size(), 2u);
  // A wide character takes about an em; Latin letters less.
  const CGFloat chinese = measurer.lineWidths("更新至第", kFont, 0).at(0);
  EXPECT_NEAR(chinese, 60, 3);
  EXPECT_LT(measurer.lineWidths("abcd", kFont, 0).at(0), chinese);
  // At 70 points only about four wide characters fit per line, so the doubled text needs three or
  // more lines, none over the limit.
  const auto wrapped = measurer.lineWidths(kChinese + kChinese, kFont, 70);
  EXPECT_GE(wrapped.size(), 3u);
  for (const CGFloat width : wrapped) EXPECT_LE(width, 70);
  // With 2 as the last argument the height is exactly two line heights, though the same text wraps
  // to three or more lines at 70.
  EXPECT_EQ(NSStringDrawing::boundingRectWithSize(kChinese + kChinese, kFont, {70, 0}, 2).height, 2 * height);
}

TEST_F(TextDrawingTest, ALabelDrawsItsTextWhereItsAlignmentPutsIt) {
  // The text's single-line width; the expected start of each alignment follows from it inside the
  // label's 10 to 190 span.
  const CGFloat width = NSStringDrawing::sizeWithFont(kChinese, kFont).width;
  const struct {
    NSTextAlignment alignment;
    CGFloat start;
  } cases[] = {{NSTextAlignment::Natural, 10}, {NSTextAlignment::Center, 10 + (180 - width) / 2},
               {NSTextAlignment::Right, 190 - width}};
  // For example, with a width of 100 the centred start is 10 + (180 − 100) / 2 = 50, and the
  // right-aligned start is 90.
  for (const auto& [alignment, start] : cases) {
    auto shown = label(kChinese, CGRect::make(10, 10, 180, 30));
    shown->setTextAlignment(alignment);
    const WindowPicture picture(window);
    EXPECT_GT(picture.count(CGRect::make(start, 10, width, 30), isDark), 50u) << start;
    // The one-point gaps on each side leave room for antialiased edges, so only a misplaced glyph
    // fails.
    EXPECT_EQ(picture.count(CGRect::make(0, 0, start - 1, 100), isDark), 0u) << start;
    EXPECT_EQ(picture.count(CGRect::make(start + width + 1, 0, 200, 100), isDark), 0u) << start;
    shown->removeFromSuperview();
  }
}

TEST_F(TextDrawingTest, TextStaysInsideItsLabelOnTheLinesItMayTake) {
  // Tripled, the text cannot fit on two lines of 80 points, so every case must cut, truncate or
  // overflow.
  const std::string text = kChinese + kChinese + kChinese;
  const CGFloat line = kFont.lineHeight();
  const struct {
    long lines;
    NSLineBreakMode mode;
  } cases[] = {{1, NSLineBreakMode::ByTruncatingTail}, {1, NSLineBreakMode::ByClipping},
               {2, NSLineBreakMode::ByTruncatingMiddle}, {0, NSLineBreakMode::ByWordWrapping}};
  for (const auto& [lines, mode] : cases) {
    auto shown = label(text, CGRect::make(20, 10, 80, 2 * line));
    shown->setNumberOfLines(lines);
    shown->setLineBreakMode(mode);
    const WindowPicture picture(window);
    const CGRect frame = shown->frame();
    const size_t inside = picture.count(frame, isDark);
    // Every dark pixel in the window lies inside the label's frame, whatever the line count or
    // break mode.
    EXPECT_EQ(picture.count(CGRect::make(0, 0, 200, 100), isDark), inside) << lines << " lines";
    const size_t top = picture.count(CGRect::make(20, 10, 80, line), isDark);
    const size_t bottom = picture.count(CGRect::make(20, 10 + line, 80, line), isDark);
    // With one line in a two-line-high frame, centring puts the glyphs between line / 2 and 3 ×
    // line / 2 below the top, hence the two bands checked.
    if (lines == 1) {
      // One line, centred on the height: across the middle, not at the top and bottom edges.
      EXPECT_EQ(picture.count(CGRect::make(20, 10, 80, 3), isDark), 0u);
      EXPECT_GT(picture.count(CGRect::make(20, 10 + line / 2, 80, line), isDark), 50u);
    } else {
      EXPECT_GT(top, 50u) << lines << " lines";
      EXPECT_GT(bottom, 50u) << lines << " lines";
    }
    shown->removeFromSuperview();
  }
}

TEST_F(TextDrawingTest, AButtonsTitleTakesItsStatesColour) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(CGRect::make(10, 10, 120, 40));
  button->setTitle("关闭", UIControlStateNormal);
  // The normal title grey is dark by isDark; the highlighted red is tested by its own predicate
  // below.
  button->setTitleColor(UIColor::colorWithRed(0.27, 0.27, 0.27, 1), UIControlStateNormal);
  button->setTitleColor(UIColor::colorWithRed(1, 0, 0, 1), UIControlStateHighlighted);
  window->addSubview(button);
  // Lays out the tree so the button places its title before the first picture.
  window->layoutIfNeeded();
  const auto red = [](const WindowPicture::Pixel& pixel) { return pixel.red > 200 && pixel.green < 100; };
  EXPECT_GT(WindowPicture(window).count(button->frame(), isDark), 30u);
  button->setHighlighted(true);
  const WindowPicture highlighted(window);
  EXPECT_GT(highlighted.count(button->frame(), red), 30u);
  // No dark pixels after highlighting: the normal-state grey title is not drawn under the red one.
  EXPECT_EQ(highlighted.count(button->frame(), isDark), 0u);
}

// A caption placed by constraints and laid out before its text came (a carousel's first page) was
// sized to no text at all: 0 points high, nothing drawn.
TEST_F(TextDrawingTest, ALabelPlacedByConstraintsGrowsToATextSetAfterItsLayout) {
  VirtualTime time;
  auto bar = UIView::create(CGRect::make(0, 20, 200, 40));
  auto caption = UILabel::create();
  caption->setTranslatesAutoresizingMaskIntoConstraints(false);
  caption->setFont(kFont);
  bar->addSubview(caption);
  // Only a leading margin and a vertical centre are fixed, so the caption's height comes from its
  // text alone; with no text it is 0.
  bar->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("|-5-[caption]", 0, {}, {{"caption", caption}}));
  bar->addConstraint(NSLayoutConstraint::constraintWithItem(caption, NSLayoutAttribute::CenterY, NSLayoutRelation::Equal,
                                                            bar, NSLayoutAttribute::CenterY, 1, 0));
  window->addSubview(bar);
  window->layoutIfNeeded();
  ASSERT_EQ(caption->frame().height(), 0);

  caption->setText(kChinese);
  // Setting the text does not resize the caption inline; the new layout arrives once the loop
  // runs.
  time.loop().runUntilIdle();
  EXPECT_GT(caption->frame().height(), 10);
  EXPECT_GT(WindowPicture(window).count(bar->frame(), isDark), 30u);
}

// A megabyte in one run without a space, as a hostile title may be: no label shows more than its
// start, so it measures and draws as a few thousand characters of it do.
TEST_F(TextDrawingTest, AHugeTextMeasuresAndDrawsAsTheStartOfItThatShows) {
  // Appends whole pieces until the size reaches the byte count, so the result can overshoot by
  // less than one piece.
  const auto repeated = [](const std::string& piece, size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += piece;
    return text;
  };
  const CGFloat line = kFont.lineHeight();
  const struct {
    long lines;
    NSLineBreakMode mode;
  } styles[] = {{1, NSLineBreakMode::ByClipping},
                {1, NSLineBreakMode::ByTruncatingTail},
                {2, NSLineBreakMode::ByWordWrapping},
                {2, NSLineBreakMode::ByTruncatingTail}};
  for (const std::string& piece : {std::string("a"), std::string("中")}) {
    // 1 << 20 is 1,048,576 bytes: that many "a" characters, or 349,526 three-byte "中" characters
    // in UTF-8.
    const std::string huge = repeated(piece, 1 << 20);
    // Longer than the most any label looks at, which an unbounded line may take.
    const std::string start =
        repeated(piece, piece.size() * (TextPrefix::kMaxLines * TextPrefix::kMaxCharactersPerLine + 100));
    for (const auto& [lines, mode] : styles) {
      const std::string what = piece + " " + std::to_string(lines) + " lines, mode " + std::to_string(static_cast<int>(mode));
      auto whole = label(huge, CGRect::make(10, 10, 180, 2 * line));
      auto shown = label(start, CGRect::make(10, 10, 180, 2 * line));
      for (const auto& made : {whole, shown}) {
        made->setNumberOfLines(lines);
        made->setLineBreakMode(mode);
      }
      // Both the label's fitted size and the bare single-line measure must match between the whole
      // string and its start.
      EXPECT_EQ(whole->sizeThatFits({180, 0}), shown->sizeThatFits({180, 0})) << what;
      EXPECT_EQ(NSStringDrawing::sizeWithFont(huge, kFont), NSStringDrawing::sizeWithFont(start, kFont)) << what;
      // The two labels share a frame, so each is painted with the other hidden to compare them
      // pixel for pixel.
      shown->setHidden(true);
      const WindowPicture wholePicture(window);
      shown->setHidden(false);
      whole->setHidden(true);
      const WindowPicture shownPicture(window);
      EXPECT_GT(shownPicture.count(shown->frame(), isDark), 50u) << what;
      size_t differing = 0;
      // Half-point steps from 10.25 hit the centre of each pixel once at the picture's two pixels
      // per point; alpha is left out of the comparison.
      for (CGFloat y = 10.25; y < 10 + 2 * line; y += 0.5) {
        for (CGFloat x = 10.25; x < 190; x += 0.5) {
          const auto a = wholePicture.at({x, y});
          const auto b = shownPicture.at({x, y});
          if (a.red != b.red || a.green != b.green || a.blue != b.blue) ++differing;
        }
      }
      EXPECT_EQ(differing, 0u) << what;
      whole->removeFromSuperview();
      shown->removeFromSuperview();
    }
  }
}

// A label sized by its measured text fills its height with it: paragraphs apart by an empty line
// (the about page's introduction) stand exactly where the measurement put them.
TEST_F(TextDrawingTest, AWrappedLabelSizedToItsTextDrawsItFromItsTopToItsBottom) {
  const std::string intro =
      "影视是一款专门为iPhone用户打造的集视频搜索、播放为一体的移动互联网视频导航产品。\n\n"
      "通过影视，用户可以方便快捷地搜索到各大视频门户网站以及多家资源站点的影视资源。用户可以在搜索结果中选择视频来源站点，"
      "并由用户根据自己的网络情况选择播放影视资源。\n\n影视是移动互联网的视频入口。";
  // Its own 320 x 400 window and a 12-point font; the fixture's window is not used.
  const UIFont font = UIFont::systemFontOfSize(12);
  auto page = UIWindow::create(CGRect::make(0, 0, 320, 400));
  page->setBackgroundColor(UIColor::whiteColor());
  auto content = UILabel::create();
  content->setFont(font);
  content->setNumberOfLines(0);
  // The preferred width makes the intrinsic size wrap at 280, the same width the frame is then
  // given.
  content->setPreferredMaxLayoutWidth(280);
  content->setText(intro);
  const CGSize size = content->intrinsicContentSize();
  content->setFrame(CGRect::make(20, 10, 280, size.height));
  page->addSubview(content);
  const CGFloat line = font.lineHeight();
  // More than six lines, the empty lines between paragraphs included in the measured height.
  ASSERT_GT(size.height, 6 * line);

  const auto rows = WindowPicture(page).rowsWith(CGRect::make(0, 0, 320, 400), isDark);
  ASSERT_TRUE(rows.has_value());
  EXPECT_GE(rows->first, 10);
  // The topmost dark row must lie within half a line of the label's top, and the last within half
  // a line of its bottom; dropping the empty lines would end the text about two lines early.
  EXPECT_LT(rows->first - 10, line / 2) << "the first line starts at the label's top";
  EXPECT_LT(10 + size.height - rows->second, line / 2) << "the last line ends at the label's bottom";
  EXPECT_LE(rows->second, 10 + size.height);
}

}  // namespace

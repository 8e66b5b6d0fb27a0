#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/NSStringDrawing.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/render/PangoTextMeasurer.h"
#include "support/ScopedTextMeasurer.h"
#include "support/VirtualTime.h"
#include "support/WindowPicture.h"

namespace {

const UIFont kFont = UIFont::systemFontOfSize(15);
const std::string kChinese = "更新至第12集";

bool isDark(const WindowPicture::Pixel& pixel) { return pixel.isDark(); }

// Text measured and drawn with the fonts installed (Pango), as the app does.
class TextDrawingTest : public ::testing::Test {
 protected:
  TextDrawingTest() { window->setBackgroundColor(UIColor::whiteColor()); }

  std::shared_ptr<UILabel> label(const std::string& text, const CGRect& frame) {
    auto made = UILabel::create(frame);
    made->setText(text);
    made->setFont(kFont);
    window->addSubview(made);
    return made;
  }

  ScopedTextMeasurer pango{nullptr};
  std::shared_ptr<UIWindow> window = UIWindow::create(CGRect::make(0, 0, 200, 100));
};

TEST_F(TextDrawingTest, PangoMeasuresWidthsLinesAndWrapsAsTheFontDraws) {
  const PangoTextMeasurer measurer;
  const CGFloat height = measurer.lineHeight(kFont);
  EXPECT_GT(height, 15);
  EXPECT_LT(height, 15 * 1.6);
  EXPECT_EQ(kFont.lineHeight(), height) << "the font's metrics are the measurer's";
  EXPECT_TRUE(measurer.lineWidths("", kFont, 0).empty());
  EXPECT_EQ(measurer.lineWidths("a\nb", kFont, 0).size(), 2u);
  // A wide character takes about an em; Latin letters less.
  const CGFloat chinese = measurer.lineWidths("更新至第", kFont, 0).at(0);
  EXPECT_NEAR(chinese, 60, 3);
  EXPECT_LT(measurer.lineWidths("abcd", kFont, 0).at(0), chinese);
  const auto wrapped = measurer.lineWidths(kChinese + kChinese, kFont, 70);
  EXPECT_GE(wrapped.size(), 3u);
  for (const CGFloat width : wrapped) EXPECT_LE(width, 70);
  EXPECT_EQ(NSStringDrawing::boundingRectWithSize(kChinese + kChinese, kFont, {70, 0}, 2).height, 2 * height);
}

TEST_F(TextDrawingTest, ALabelDrawsItsTextWhereItsAlignmentPutsIt) {
  const CGFloat width = NSStringDrawing::sizeWithFont(kChinese, kFont).width;
  const struct {
    NSTextAlignment alignment;
    CGFloat start;
  } cases[] = {{NSTextAlignment::Natural, 10}, {NSTextAlignment::Center, 10 + (180 - width) / 2},
               {NSTextAlignment::Right, 190 - width}};
  for (const auto& [alignment, start] : cases) {
    auto shown = label(kChinese, CGRect::make(10, 10, 180, 30));
    shown->setTextAlignment(alignment);
    const WindowPicture picture(window);
    EXPECT_GT(picture.count(CGRect::make(start, 10, width, 30), isDark), 50u) << start;
    EXPECT_EQ(picture.count(CGRect::make(0, 0, start - 1, 100), isDark), 0u) << start;
    EXPECT_EQ(picture.count(CGRect::make(start + width + 1, 0, 200, 100), isDark), 0u) << start;
    shown->removeFromSuperview();
  }
}

TEST_F(TextDrawingTest, TextStaysInsideItsLabelOnTheLinesItMayTake) {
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
    EXPECT_EQ(picture.count(CGRect::make(0, 0, 200, 100), isDark), inside) << lines << " lines";
    const size_t top = picture.count(CGRect::make(20, 10, 80, line), isDark);
    const size_t bottom = picture.count(CGRect::make(20, 10 + line, 80, line), isDark);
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
  button->setTitleColor(UIColor::colorWithRed(0.27, 0.27, 0.27, 1), UIControlStateNormal);
  button->setTitleColor(UIColor::colorWithRed(1, 0, 0, 1), UIControlStateHighlighted);
  window->addSubview(button);
  window->layoutIfNeeded();
  const auto red = [](const WindowPicture::Pixel& pixel) { return pixel.red > 200 && pixel.green < 100; };
  EXPECT_GT(WindowPicture(window).count(button->frame(), isDark), 30u);
  button->setHighlighted(true);
  const WindowPicture highlighted(window);
  EXPECT_GT(highlighted.count(button->frame(), red), 30u);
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
  bar->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("|-5-[caption]", 0, {}, {{"caption", caption}}));
  bar->addConstraint(NSLayoutConstraint::constraintWithItem(caption, NSLayoutAttribute::CenterY, NSLayoutRelation::Equal,
                                                            bar, NSLayoutAttribute::CenterY, 1, 0));
  window->addSubview(bar);
  window->layoutIfNeeded();
  ASSERT_EQ(caption->frame().height(), 0);

  caption->setText(kChinese);
  time.loop().runUntilIdle();
  EXPECT_GT(caption->frame().height(), 10);
  EXPECT_GT(WindowPicture(window).count(bar->frame(), isDark), 30u);
}

}  // namespace

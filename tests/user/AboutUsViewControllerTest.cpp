/*
 * Checks the about page under the harness, through several paths. The texts come from the main
 * bundle and settings. The layout is a version line, then five stacked blocks with equal gaps. The
 * page makes no server request. Drawn with real fonts, the introduction fills the height its label
 * was measured to.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/context/AppSettings.h"
#include "platform/foundation/NSBundle.h"
#include "platform/ui/UIScreen.h"
#include "support/ScopedTextMeasurer.h"
#include "support/ScreenHarness.h"
#include "support/WindowPicture.h"
#include "user/AboutUsViewController.h"

namespace {

TEST(AboutUsViewControllerTest, ShowsTheBundlesNameAndVersionWithNoUpdateCheck) {
  ScreenHarness harness;
  // Replacing the bundle's name and version lets the title and version texts be checked against
  // known values, here X and "V" plus 2.1.
  NSBundle::setMainBundle(NSBundle::mainBundle()
                              ->withInfoValue("CFBundleDisplayName", "X")
                              ->withInfoValue("CFBundleShortVersionString", "2.1"));
  auto page = harness.show<AboutUsViewController>();
  EXPECT_EQ(page->title(), "关于X");
  EXPECT_EQ(page->lb_version()->text(), "V2.1");
  EXPECT_EQ(page->title1()->text(), "免责声明");
  EXPECT_EQ(page->title2()->text(), "关于X");
  EXPECT_EQ(page->title3()->text(), "联系方式:" + AppSettings::current().contactMail());
  EXPECT_EQ(page->lb_version_desc()->text(), "已是最新版本");
  // rfind at position 0 returning 0 checks a prefix only.
  EXPECT_EQ(page->content1()->text().rfind("X不提供任何视频内容。", 0), 0u);
  EXPECT_EQ(page->content2()->text(), AboutUsViewController::introduction("X"));
  EXPECT_EQ(harness.server().requests().size(), 0u) << "the page asks nothing";
  // The texts wrap within the margins.
  const CGFloat width = UIScreen::mainScreen().bounds().size.width - 40;
  EXPECT_EQ(page->content2()->preferredMaxLayoutWidth(), width);
  EXPECT_EQ(page->content2()->numberOfLines(), 0);
  // Under the bar the version, then the five blocks, each 10 points below the one before.
  EXPECT_EQ(page->lb_version()->frame().origin.y, page->topLayoutLength() + 10);
  EXPECT_GT(page->lb_version_desc()->frame().origin.x, page->lb_version()->frame().maxX());
  // A running bottom: each block's top must be the previous block's maxY plus 10.
  CGFloat bottom = page->lb_version()->frame().maxY();
  for (const auto& block : {page->title1(), page->content1(), page->title2(), page->content2(), page->title3()}) {
    EXPECT_EQ(block->frame().origin.y, bottom + 10) << block->text();
    EXPECT_EQ(block->frame().origin.x, 20);
    EXPECT_EQ(block->frame().size.width, width);
    bottom = block->frame().maxY();
  }
}

// Measured and drawn with the fonts: the introduction, its paragraphs apart by empty lines, fills
// the height its label was measured to, from the top line to the bottom one.
TEST(AboutUsViewControllerTest, TheIntroductionDrawsOverTheWholeHeightOfItsLabel) {
  ScopedTextMeasurer pango{nullptr};
  ScreenHarness harness;
  auto page = harness.show<AboutUsViewController>();
  const CGRect frame = WindowPicture::frameInWindow(*page->content2());
  const CGFloat line = page->content2()->font().lineHeight();
  // More than six lines makes sure the label really wraps over several paragraphs before its ends
  // are compared.
  ASSERT_GT(frame.height(), 6 * line);
  const auto dark = [](const WindowPicture::Pixel& pixel) { return pixel.isDark(); };
  const auto rows = WindowPicture(harness.window()).rowsWith(frame, dark);
  ASSERT_TRUE(rows.has_value());
  // Half a line of slack: a blank line gained or lost at either end would move an edge by a whole
  // line and fail.
  EXPECT_LT(rows->first - frame.minY(), line / 2) << "the first line stands at the label's top";
  EXPECT_LT(frame.maxY() - rows->second, line / 2) << "the last line stands at the label's bottom";
}

TEST(AboutUsViewControllerTest, TheIntroductionNamesTheAppInEachParagraph) {
  const auto text = AboutUsViewController::introduction("Y");
  // Each of the three paragraphs starts with the name, the later two after an empty line.
  EXPECT_EQ(text.rfind("Y是一款", 0), 0u);
  EXPECT_NE(text.find("\n\n通过Y，"), std::string::npos);
  EXPECT_NE(text.find("\n\nY是移动互联网的视频入口。"), std::string::npos);
}

}  // namespace

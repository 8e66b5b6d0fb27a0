/*
 * Tests three small UI pieces: StarLabel's rating bar, VerLayoutButton's image-over-title layout
 * and CornersLayer's caret drawing. Each test builds its widget directly and reads back images,
 * frames or the paths recorded in a CGContext.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/ui/CornersLayer.h"
#include "core/ui/StarLabel.h"
#include "core/ui/VerLayoutButton.h"
#include "platform/ui/CGContext.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIImage.h"
#include "support/ProcessReset.h"

namespace {

// A new bar shows neither layer. After any setStar, the grey mask shows, and the coloured layer
// shows only for a rating above zero that parses as a number. Its image is 62 × rating/10 wide (7
// gives 43.4) at the full bar height, so it covers the mask up to the rating's share.
TEST(StarLabelTest, ShowsTheRatingAsColouredStarsCutToItsShare) {
  auto bar = StarLabel::create();
  EXPECT_TRUE(bar->topImg()->isHidden()) << "a bar never given a rating shows nothing";
  EXPECT_TRUE(bar->maskImg()->isHidden());

  struct Case {
    Value rating;
    bool coloured;
    double width;
  };
  const std::vector<Case> cases{
      {"8.5", true, 52.7}, {10, true, 62}, {0, false, 0}, {"7", true, 43.4}, {Value(), false, 0}, {"abc", false, 0},
  };
  for (const auto& c : cases) {
    bar->setStar(c.rating);
    EXPECT_FALSE(bar->maskImg()->isHidden()) << describe(c.rating);
    EXPECT_EQ(!bar->topImg()->isHidden(), c.coloured) << describe(c.rating);
    if (!c.coloured) continue;
    const auto image = bar->topImg()->image();
    ASSERT_TRUE(image);
    EXPECT_NEAR(image->size().width, c.width, 0.01) << describe(c.rating);
    EXPECT_EQ(image->size().height, StarLabel::kHeight);
  }
}

// In a 60×80 button, the 40×40 image is centred horizontally at the top, with its centre at (30,
// 20). The title starts 8 points below the image, at y=48, and spans the full 60-point width from
// x=0.
TEST(VerLayoutButtonTest, PutsTheImageOnTopAndTheTitleBelowAcrossTheWidth) {
  ProcessReset reset;
  UIImage::registerNamedImage("test_square_40", CGSize{40, 40}, 1);
  auto button = std::make_shared<VerLayoutButton>(UIButtonType::Custom, CGRect::make(0, 0, 60, 80));
  button->setImage(UIImage::imageNamed("test_square_40"), UIControlStateNormal);
  button->setTitle("微信好友", UIControlStateNormal);
  button->titleLabel()->setFont(UIFont::systemFontOfSize(15));
  button->layoutIfNeeded();

  EXPECT_EQ(button->imageView()->center(), (CGPoint{30, 20}));
  const CGRect title = button->titleLabel()->frame();
  EXPECT_EQ(title.minX(), 0);
  EXPECT_EQ(title.minY(), 48);
  EXPECT_EQ(title.width(), 60);
}

// In a 12×6 layer, the caret is a single filled triangle. Its apex is at the top middle (6, 0) and
// its base runs along the bottom edge, from (0, 6) to (12, 6), filled in the layer's fill colour.
TEST(CornersLayerTest, DrawsAFilledCaretPointingUp) {
  auto caret = CornersLayer::layer();
  caret->setFrame(CGRect::make(0, 0, 12, 6));
  caret->setFillColor(UIColor::whiteColor());
  CGContext context;
  caret->drawInContext(context);

  ASSERT_EQ(context.drawnPaths().size(), 1u);
  const auto& path = context.drawnPaths()[0];
  EXPECT_EQ(path.mode, CGContext::Mode::Fill);
  ASSERT_EQ(path.subpaths.size(), 1u);
  EXPECT_EQ(path.subpaths[0].points, (std::vector<CGPoint>{{6, 0}, {0, 6}, {12, 6}}));
  EXPECT_EQ(path.fillColor, UIColor::whiteColor());
}

}  // namespace

/*
 * Checks that CGContext records each painted path along with the colours and line width in force
 * when it was painted. Painting consumes the current path, so later points start a new one.
 */
#include <gtest/gtest.h>

#include "platform/ui/CGContext.h"

namespace {

using Points = std::vector<CGPoint>;

TEST(CGContextTest, RecordsAFilledTriangleWithItsColours) {
  const UIColor red = UIColor::colorWithRed(1, 0, 0, 1);
  const UIColor white = UIColor::whiteColor();
  CGContext context;
  context.setStrokeColorWithColor(red);
  context.setFillColorWithColor(white);
  context.setLineWidth(1);
  context.moveToPoint(6, 0);
  context.addLineToPoint(0, 6);
  context.addLineToPoint(12, 6);
  context.closePath();
  context.fillPath();

  ASSERT_EQ(context.drawnPaths().size(), 1u);
  const auto& drawn = context.drawnPaths().front();
  EXPECT_EQ(drawn.mode, CGContext::Mode::Fill);
  ASSERT_EQ(drawn.subpaths.size(), 1u);
  EXPECT_EQ(drawn.subpaths[0].points, (Points{{6, 0}, {0, 6}, {12, 6}}));
  EXPECT_TRUE(drawn.subpaths[0].closed);
  EXPECT_EQ(drawn.fillColor, white);
  EXPECT_EQ(drawn.strokeColor, red);
  EXPECT_EQ(drawn.lineWidth, 1);
}

TEST(CGContextTest, PaintingConsumesThePathAndKeepsTheStateOfThatMoment) {
  CGContext context;
  context.fillPath();  // no path: nothing drawn
  context.setLineWidth(3);
  context.moveToPoint(0, 0);
  context.addLineToPoint(4, 0);
  context.strokePath();
  // Set after the first stroke, yet that recording keeps width 3: each drawn path holds the state
  // of its own moment.
  context.setLineWidth(1);
  context.addLineToPoint(1, 1);  // no current point after painting: starts a new subpath
  context.addLineToPoint(2, 2);
  context.closePath();
  context.addLineToPoint(5, 5);  // after closing: a new subpath from the closed one's start
  context.strokePath();

  ASSERT_EQ(context.drawnPaths().size(), 2u);
  EXPECT_EQ(context.drawnPaths()[0].lineWidth, 3);
  EXPECT_EQ(context.drawnPaths()[0].subpaths[0].points, (Points{{0, 0}, {4, 0}}));
  const auto& second = context.drawnPaths()[1];
  EXPECT_EQ(second.lineWidth, 1);
  ASSERT_EQ(second.subpaths.size(), 2u);
  // Closing adds no point back to the start: the closed subpath keeps only the two points added.
  EXPECT_EQ(second.subpaths[0].points, (Points{{1, 1}, {2, 2}}));
  EXPECT_EQ(second.subpaths[1].points, (Points{{1, 1}, {5, 5}}));
  EXPECT_FALSE(second.subpaths[1].closed);
}

}  // namespace

/*
 * Checks that a CALayer subclass draws into a CGContext only after setNeedsDisplay, once per mark.
 * It also checks that addSublayer puts a layer on top of its superlayer and takes it out of any
 * previous one.
 */
#include "platform/ui/CALayer.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/CGContext.h"

namespace {

struct Caret : CALayer {
  void drawInContext(CGContext& context) override {
    context.moveToPoint(frame().width() / 2, 0);
    context.addLineToPoint(0, frame().height());
    context.addLineToPoint(frame().width(), frame().height());
    context.fillPath();
  }
};

TEST(CALayer, ASubclassDrawsOnlyWhenMarked) {
  auto caret = std::make_shared<Caret>();
  caret->setFrame(CGRect::make(0, 0, 12, 6));
  CGContext context;

  caret->displayIfNeeded(context);
  EXPECT_TRUE(context.drawnPaths().empty());
  caret->setNeedsDisplay();
  caret->displayIfNeeded(context);
  // Draws nothing: the first display cleared the mark.
  caret->displayIfNeeded(context);

  ASSERT_EQ(context.drawnPaths().size(), 1u);
  // The 12 x 6 frame gives the apex (6,0) and base corners (0,6) and (12,6).
  EXPECT_EQ(context.drawnPaths()[0].subpaths[0].points, (std::vector<CGPoint>{{6, 0}, {0, 6}, {12, 6}}));
}

TEST(CALayer, AddingASublayerMovesItOnTop) {
  auto first = CALayer::layer();
  auto second = CALayer::layer();
  auto strip = CALayer::layer();
  auto other = CALayer::layer();
  first->addSublayer(strip);
  first->addSublayer(other);

  first->addSublayer(strip);
  EXPECT_EQ(first->sublayers(), (std::vector<std::shared_ptr<CALayer>>{other, strip}));
  second->addSublayer(strip);
  EXPECT_EQ(first->sublayers(), std::vector<std::shared_ptr<CALayer>>{other});
  EXPECT_EQ(strip->superlayer(), second);
}

}  // namespace

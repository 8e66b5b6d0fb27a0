#include <gtest/gtest.h>

#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"

namespace {

TEST(UIColorTest, WhiteLevelsAndPatterns) {
  EXPECT_EQ(UIColor::colorWithWhite(0.5, 0.3), UIColor::colorWithRed(0.5, 0.5, 0.5, 0.3));

  // A pattern of a missing image is the clear colour, not a colour that cannot be drawn.
  EXPECT_EQ(UIColor::colorWithPatternImage(nullptr), UIColor::clearColor());

  const auto image = UIImage::imageWithBitmap(Bitmap(2, 2));
  const UIColor pattern = UIColor::colorWithPatternImage(image);
  EXPECT_EQ(pattern.patternImage(), image);
  EXPECT_EQ(pattern.alpha(), 1);
  EXPECT_EQ(pattern, UIColor::colorWithPatternImage(image));
  EXPECT_NE(pattern, UIColor::colorWithPatternImage(UIImage::imageWithBitmap(Bitmap(2, 2))));
  EXPECT_EQ(UIColor::clearColor().patternImage(), nullptr);
}

}  // namespace

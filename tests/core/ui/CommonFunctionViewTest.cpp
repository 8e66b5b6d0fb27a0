/*
 * Tests the CommonFunction helpers on in-memory images built from blank bitmaps: scaling down,
 * cropping, a styled navigation button, a one-colour layer strip, a solid-colour image and the
 * empty table footer. Each helper is called directly, with no screen shown. Null input is checked
 * to give an empty result, or in the footer case to be accepted without a crash.
 */
#include <gtest/gtest.h>

#include "core/ui/CommonFunctionView.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITableView.h"

namespace {

// Builds an image whose size in points equals the bitmap's pixel count, which lets the cases state
// sizes and limits in the same units.
std::shared_ptr<UIImage> imageOfPixels(size_t width, size_t height) {
  return UIImage::imageWithBitmap(Bitmap(width, height));
}

// A result that is the same pointer as the input means the image was returned untouched. A
// different pointer at the same size means it was redrawn. Worked case: 400×300 at limit 150
// halves both sides to 200×150. As the cases fix it, a landscape image whose shorter side equals
// the limit is redrawn, while a square or portrait one at or under the limit comes back as is.
TEST(CommonFunctionViewTest, ImageCompressScalesTheShorterSideDownToTheLimit) {
  struct Case {
    CGSize size;
    float limit;
    CGSize expected;
    bool unchanged;
  };
  const std::vector<Case> cases{
      {{400, 300}, 300, {400, 300}, false},  // redrawn at the same size: the shorter side is not below the limit
      {{400, 300}, 600, {400, 300}, true},
      {{400, 300}, 150, {200, 150}, false},
      {{300, 400}, 150, {150, 200}, false},
      {{300, 400}, 301, {300, 400}, true},
      {{200, 200}, 100, {100, 100}, false},
      {{200, 200}, 200, {200, 200}, true},
  };
  for (const auto& c : cases) {
    const auto image = imageOfPixels(static_cast<size_t>(c.size.width), static_cast<size_t>(c.size.height));
    const auto result = CommonFunction::imageCompress(image, c.limit);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size(), c.expected) << c.size.width << "x" << c.size.height << " to " << c.limit;
    EXPECT_EQ(result == image, c.unchanged) << c.size.width << "x" << c.size.height << " to " << c.limit;
  }
  // A null image gives an empty result rather than a crash.
  EXPECT_FALSE(CommonFunction::imageCompress(nullptr, 100));
}

TEST(CommonFunctionViewTest, ClipTakesBitmapCoordinatesAndNavButtonHasTheBarLook) {
  // The rectangle is in bitmap pixels: a 50×50 square taken from x=10 of a 100×80 bitmap gives a
  // 50×50 image.
  const auto clipped = CommonFunction::clipImage(imageOfPixels(100, 80), CGRect::make(10, 0, 50, 50));
  ASSERT_TRUE(clipped);
  EXPECT_EQ(clipped->size(), (CGSize{50, 50}));
  EXPECT_FALSE(CommonFunction::clipImage(nullptr, CGRect::make(0, 0, 1, 1)));

  const auto button = CommonFunction::navButton("编辑");
  EXPECT_EQ(button->titleForState(UIControlStateNormal).value_or(""), "编辑");
  EXPECT_EQ(button->titleColorForState(UIControlStateNormal), UIColor::whiteColor());
  // The highlighted title is white at 0.2 alpha, so a pressed button fades instead of changing
  // colour.
  EXPECT_EQ(button->titleColorForState(UIControlStateHighlighted), UIColor::colorWithWhite(1, 0.2));
  EXPECT_EQ(button->titleLabel()->font().pointSize(), 16);

  // layerBorder returns a layer with exactly the given frame and background colour; here it is a
  // 1-point line at the bottom of a 44-point bar.
  const auto strip = CommonFunction::layerBorder(CGRect::make(0, 43, 320, 1), UIColor::whiteColor());
  EXPECT_EQ(strip->frame(), CGRect::make(0, 43, 320, 1));
  EXPECT_EQ(strip->backgroundColor(), UIColor::whiteColor());

  const auto swatch = CommonFunction::createImageFromColor(UIColor::colorWithRed(1, 0, 0, 1), {4, 2});
  ASSERT_TRUE(swatch && swatch->bitmap());
  // Reads the bottom-right pixel of the 4×2 swatch, so the whole size is filled and not just the
  // origin, and pure red comes out as 8-bit RGBA.
  EXPECT_EQ(swatch->bitmap()->pixelAt(3, 1), (Bitmap::Pixel{255, 0, 0, 255}));
}

// setExtraCellLineHidden hangs a clear footer view on the table, which keeps separator lines from
// being drawn under the last row. A null table is accepted and does nothing visible.
TEST(CommonFunctionViewTest, ExtraCellLinesHideBehindAnEmptyClearFooter) {
  const auto table = UITableView::create(CGRect::make(0, 0, 320, 480));
  CommonFunction::setExtraCellLineHidden(table);

  const auto& footer = table->tableFooterView();
  ASSERT_TRUE(footer);
  EXPECT_EQ(footer->backgroundColor(), UIColor::clearColor());
  CommonFunction::setExtraCellLineHidden(nullptr);
}

}  // namespace

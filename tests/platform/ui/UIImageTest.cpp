/*
 * Checks UIImage decoding, cropping, redrawing, JPEG encoding and named-image lookup, on real
 * bundle files and on bitmaps built here. quadrants makes pixels that show which part a cut or
 * scaled copy came from, and noise makes pixels whose JPEG size follows the quality. Decoding is
 * checked against damaged bytes and against headers past kMaxImagePixels or kMaxImageSide. The
 * fixture resets the main bundle, the named-image registry and the current JPEG encoder before and
 * after each test, since all three are shared across tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <vector>

#include "platform/foundation/NSBundle.h"
#include "platform/ui/JpegCodec.h"
#include "platform/ui/JpegEncoder.h"
#include "platform/ui/UIImage.h"
#include "support/FileText.h"
#include "support/TempHome.h"
#include "support/TinyImages.h"

namespace {

using Pixel = Bitmap::Pixel;

constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kGreen{0, 255, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};
constexpr Pixel kWhite{255, 255, 255, 255};
constexpr Pixel kBlack{0, 0, 0, 255};
constexpr Pixel kClear{0, 0, 0, 0};

// The app's own images, from the bundle the process starts with.
std::filesystem::path appImages() { return NSBundle::mainBundle()->resourcePath() / "images"; }

// Four quadrants, each a different colour, so every cut shows where it came from.
Bitmap quadrants(size_t width, size_t height) {
  Bitmap bitmap(width, height);
  for (size_t y = 0; y < height; ++y) {
    for (size_t x = 0; x < width; ++x) {
      // The halves split at width / 2, so with an odd width the right half takes the extra column:
      // at 799, x 399 is already green or white.
      const bool right = x >= width / 2;
      const bool bottom = y >= height / 2;
      bitmap.setPixel(x, y, bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed));
    }
  }
  return bitmap;
}

// Deterministic noise: detail that a JPEG keeps more of at a higher quality.
Bitmap noise(size_t size) {
  Bitmap bitmap(size, size);
  // A fixed seed gives the same pixels in every run, and the 32-bit state wraps on overflow.
  uint32_t state = 12345;
  for (size_t y = 0; y < size; ++y) {
    for (size_t x = 0; x < size; ++x) {
      state = state * 1103515245 + 12345;
      // The cast keeps bits 16 to 23 of the state as the channel value.
      const auto value = static_cast<uint8_t>(state >> 16);
      bitmap.setPixel(x, y, {value, static_cast<uint8_t>(value / 2), static_cast<uint8_t>(255 - value), 255});
    }
  }
  return bitmap;
}

// Bytes and whether they make an image.
struct DecodeCase {
  const char* label;
  std::string bytes;
  bool decodes;
};

bool near(Pixel a, Pixel b, int tolerance) {
  // Each channel may differ by at most tolerance, which lossy JPEG round trips need.
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

class UIImageTest : public ::testing::Test {
 protected:
  // Each test starts from the defaults. TearDown runs the same reset, so nothing a test installs
  // stays behind for the next.
  void SetUp() override {
    NSBundle::setMainBundle(nullptr);
    UIImage::resetNamedImages();
    JpegEncoder::setCurrent(nullptr);
  }
  void TearDown() override { SetUp(); }
};

TEST_F(UIImageTest, DecodesPngFileBytes) {
  const auto image = UIImage::imageWithData(readFile(appImages() / "rating@2x.png"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelWidth(), 124u);
  EXPECT_EQ(image->pixelHeight(), 24u);
  // Bytes carry no @2x name, so even this file decodes at scale 1.
  EXPECT_EQ(image->scale(), 1);
  EXPECT_EQ(image->bitmap()->pixelAt(0, 0).alpha, 0);      // between the stars
  EXPECT_EQ(image->bitmap()->pixelAt(12, 12).alpha, 255);  // the first star's centre
  EXPECT_GT(image->bitmap()->pixelAt(12, 12).red, 200);
}

TEST_F(UIImageTest, DecodesJpegMadeByTheEncoder) {
  const auto bytes = JpegCodec::encode(quadrants(32, 16), 1.0);
  ASSERT_TRUE(bytes.has_value());
  const auto image = UIImage::imageWithData(*bytes);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelWidth(), 32u);
  EXPECT_EQ(image->pixelHeight(), 16u);
  // In the 32x16 image, (4,4) lies in the red quadrant and (27,11) in the white one; the tolerance
  // of 12 allows for JPEG loss.
  EXPECT_TRUE(near(image->bitmap()->pixelAt(4, 4), kRed, 12));
  EXPECT_TRUE(near(image->bitmap()->pixelAt(27, 11), kWhite, 12));
}

TEST_F(UIImageTest, BadBytesGiveNoImage) {
  const std::string png = readFile(appImages() / "rating@2x.png");
  const std::string jpeg = *JpegCodec::encode(noise(16), 0.8);
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"text", "not an image at all"},
      {"png signature only", png.substr(0, 8)},
      {"truncated png", png.substr(0, png.size() / 2)},
      {"png with a damaged body", png.substr(0, 40) + std::string(png.size() - 40, 'x')},
      {"jpeg marker only", jpeg.substr(0, 3)},
      {"truncated jpeg header", jpeg.substr(0, 100)},
  };
  // Every cut or foreign input must give nullptr.
  for (const auto& [label, bytes] : cases) EXPECT_EQ(UIImage::imageWithData(bytes), nullptr) << label;
}

TEST_F(UIImageTest, AHeaderDeclaringMoreThanThePixelLimitGivesNoImage) {
  // An image at the limit must decode with exactly kMaxImagePixels pixels, so the limit is 4096 x
  // 4096. 65536 x 65536 is 2^32, which wraps to 0 when multiplied in 32 bits.
  const std::vector<DecodeCase> cases = {
      {"png at the limit", TinyImages::png(4096, 4096), true},
      {"png one row past it", TinyImages::png(4096, 4097), false},
      {"jpeg at the limit", TinyImages::jpegDeclaring(4096, 4096), true},
      {"jpeg one column past it", TinyImages::jpegDeclaring(4097, 4096), false},
      {"png declaring 32000x32000", TinyImages::pngDeclaring(32000, 32000), false},
      {"jpeg declaring 65500x65500", TinyImages::jpegDeclaring(65500, 65500), false},
      {"png whose pixel count overflows 32 bits", TinyImages::pngDeclaring(65536, 65536), false},
  };
  for (const auto& c : cases) {
    const auto image = UIImage::imageWithData(c.bytes);
    EXPECT_EQ(image != nullptr, c.decodes) << c.label;
    if (image) {
      EXPECT_EQ(image->pixelWidth() * image->pixelHeight(), kMaxImagePixels) << c.label;
    }
  }
}

TEST_F(UIImageTest, ASideLongerThanASurfaceHoldsGivesNoImage) {
  // Each side may reach kMaxImageSide, 32767 by these labels, whatever the pixel count: 40000 x 1
  // is far under the pixel limit yet is still refused.
  const std::vector<DecodeCase> cases = {
      {"png 1x32767", TinyImages::png(1, kMaxImageSide), true},
      {"png 1x32768", TinyImages::png(1, kMaxImageSide + 1), false},
      {"png 40000x1", TinyImages::png(40000, 1), false},
      {"jpeg 32767x1", TinyImages::jpegDeclaring(kMaxImageSide, 1), true},
      {"jpeg 40000x1", TinyImages::jpegDeclaring(40000, 1), false},
      {"jpeg 1x32768", TinyImages::jpegDeclaring(1, kMaxImageSide + 1), false},
  };
  for (const auto& c : cases) EXPECT_EQ(UIImage::imageWithData(c.bytes) != nullptr, c.decodes) << c.label;
  const auto image = UIImage::imageWithBitmap(Bitmap(2, 2));
  // Redrawing keeps the same side limit.
  EXPECT_EQ(image->imageRedrawnAtSize({kMaxImageSide + 1, 1}), nullptr);
  EXPECT_NE(image->imageRedrawnAtSize({kMaxImageSide, 1}), nullptr);
}

TEST_F(UIImageTest, AJpegThatRepeatsAScanPastReasonGivesNoImage) {
  // A modest repeat count still decodes; only the 20000 case is refused.
  EXPECT_NE(UIImage::imageWithData(TinyImages::progressiveJpeg(64, 48)), nullptr);
  EXPECT_NE(UIImage::imageWithData(TinyImages::progressiveJpeg(64, 48, 50)), nullptr);
  EXPECT_EQ(UIImage::imageWithData(TinyImages::progressiveJpeg(64, 48, 20000)), nullptr);
}

TEST_F(UIImageTest, AJpegFittedToALongestSideIsDecodedSmallerAndComesOutAsTheWholeOneFitted) {
  const std::string bytes = *JpegCodec::encode(quadrants(799, 401), 0.9);
  const auto whole = UIImage::imageWithData(bytes);
  ASSERT_NE(whole, nullptr);
  struct Case {
    size_t longestSide;
    size_t decodedWidth;
  };
  // The decoder picks the fewest eighths of 799 that reach the cap, rounding up. For 100, 1/8
  // gives 100. For 150, 1/8 gives only 100, so 2/8 gives 200. For 798, 7/8 gives 700, so only the
  // whole 799 is enough.
  const std::vector<Case> cases = {
      {0, 799},     // no cap
      {100, 100},   // an eighth reaches it exactly
      {150, 200},   // two eighths are the fewest that reach it
      {798, 799},   // only the whole reaches it
      {1600, 799},  // smaller than the cap
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JpegCodec::decode(bytes, c.longestSide)->bitmap.width(), c.decodedWidth) << c.longestSide;
    // Whatever eighth was decoded, the result must match the whole image fitted to the cap, in
    // pixels, size and scale.
    const auto expected = UIImage::imageFittingPixels(whole, c.longestSide);
    const auto image = UIImage::imageWithData(bytes, c.longestSide);
    ASSERT_NE(image, nullptr) << c.longestSide;
    EXPECT_EQ(image->pixelWidth(), expected->pixelWidth()) << c.longestSide;
    EXPECT_EQ(image->pixelHeight(), expected->pixelHeight()) << c.longestSide;
    EXPECT_EQ(image->size(), expected->size()) << c.longestSide;
    EXPECT_EQ(image->scale(), expected->scale()) << c.longestSide;
    const Bitmap& pixels = *image->bitmap();
    // The quarter points stay in the red and white quadrants at every size.
    EXPECT_TRUE(near(pixels.pixelAt(pixels.width() / 4, pixels.height() / 4), kRed, 16)) << c.longestSide;
    EXPECT_TRUE(near(pixels.pixelAt(pixels.width() * 3 / 4, pixels.height() * 3 / 4), kWhite, 16)) << c.longestSide;
  }
}

TEST_F(UIImageTest, PixelCropWidensToWholePixelsAndClampsToTheImage) {
  // The image is 4x4 pixels at scale 2, and imageWithPixelRect measures in pixels, not points.
  const auto image = UIImage::imageWithBitmap(quadrants(4, 4), 2);
  struct Case {
    CGRect rect;
    size_t width;
    size_t height;
    Pixel topLeft;
  };
  // A rect is widened to every pixel it touches, then clamped. 1.5 to 3.5 touches columns 1 to 3,
  // the first of them red; -3 to 1 keeps only column and row 0.
  const std::vector<Case> cases = {
      {CGRect::make(2, 0, 2, 2), 2, 2, kGreen},
      {CGRect::make(1.5, 0, 2, 2), 3, 2, kRed},    // touches pixel columns 1 to 3
      {CGRect::make(2, 2, 10, 10), 2, 2, kWhite},  // clamped at the far edges
      {CGRect::make(-3, -3, 4, 4), 1, 1, kRed},    // clamped at the near edges
  };
  for (const auto& c : cases) {
    const auto cut = image->imageWithPixelRect(c.rect);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->pixelWidth(), c.width);
    EXPECT_EQ(cut->pixelHeight(), c.height);
    EXPECT_EQ(cut->scale(), 1);  // a bitmap cut becomes an image of its own at scale 1
    EXPECT_EQ(cut->size(), (CGSize{static_cast<double>(c.width), static_cast<double>(c.height)}));
    EXPECT_EQ(cut->bitmap()->pixelAt(0, 0), c.topLeft);
  }
  // Nothing is left for a rect starting at the right edge, one of zero width, or one with a NaN
  // origin.
  for (const CGRect& nothing : {CGRect::make(4, 0, 2, 2), CGRect::make(1, 1, 0, 2), CGRect::make(NAN, 0, 1, 1)}) {
    EXPECT_EQ(image->imageWithPixelRect(nothing), nullptr);
  }
}

TEST_F(UIImageTest, PointCropKeepsTheRatingWidthOfTheStarBar) {
  // The rating image is 62x12 points at scale 2, so 124x24 pixels.
  const auto stars = UIImage::imageNamed("rating");
  ASSERT_NE(stars, nullptr);
  ASSERT_EQ(stars->size(), (CGSize{62, 12}));
  struct Case {
    float rating;
    double width;
    size_t pixelWidth;
  };
  for (const Case& c : {Case{8.5F, 52.7, 106}, Case{10.0F, 62, 124}, Case{12.0F, 62, 124}, Case{0.1F, 0.62, 2}}) {
    // Example: 8.5 gives 52.7 points, which is 105.4 pixels, widened to 106. 0.1 gives 0.62
    // points, which is 1.24 pixels, so 2. 12 asks for 74.4 points and is clamped to the full 62.
    const float width = c.rating * 62 / 10;
    const auto cut = stars->imageInRect(CGRect::make(0, 0, width, 12));
    ASSERT_NE(cut, nullptr) << c.rating;
    // The cut keeps the exact point width asked for, not one rounded to whole pixels, along with
    // the name and scale.
    EXPECT_NEAR(cut->size().width, c.width, 1e-4) << c.rating;
    EXPECT_EQ(cut->size().height, 12);
    EXPECT_EQ(cut->scale(), 2);
    EXPECT_EQ(cut->pixelWidth(), c.pixelWidth) << c.rating;
    EXPECT_EQ(cut->pixelHeight(), 24u);
    EXPECT_EQ(cut->name(), "rating");
    EXPECT_EQ(cut->bitmap()->rgba(), stars->bitmap()->cropped(0, 0, c.pixelWidth, 24).rgba());
  }
  // A zero-width rect, or one starting at the right edge, gives nullptr.
  EXPECT_EQ(stars->imageInRect(CGRect::make(0, 0, 0, 12)), nullptr);
  EXPECT_EQ(stars->imageInRect(CGRect::make(62, 0, 5, 12)), nullptr);
}

TEST_F(UIImageTest, CropsOfAnImageWithoutPixelsKeepSizes) {
  // Registered with a size only, the image has no bitmap.
  UIImage::registerNamedImage("poster", CGSize{60, 80}, 2);
  const auto poster = UIImage::imageNamed("poster");
  ASSERT_NE(poster, nullptr);
  EXPECT_EQ(poster->bitmap(), nullptr);
  // The crop is recorded in the size and description alone. With no pixels there is nothing to
  // encode, so the JPEG is nullopt.
  const auto cut = poster->imageInRect(CGRect::make(10, 0, 30, 40));
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->size(), (CGSize{30, 40}));
  EXPECT_EQ(cut->description(), "poster 30x40@2x crop(10,0,30,40)");
  EXPECT_EQ(UIImageJPEGRepresentation(cut, 1.0), std::nullopt);
}

TEST_F(UIImageTest, RedrawFillsExactlyTheGivenSizeAtScaleOne) {
  // The photo is 400x300 pixels at scale 2, which is 200x150 points. The size given to
  // imageRedrawnAtSize becomes the pixel count of a scale-1 result.
  const auto photo = UIImage::imageWithBitmap(quadrants(400, 300), 2);
  const auto same = photo->imageRedrawnAtSize({400, 300});
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(same->pixelWidth(), 400u);
  EXPECT_EQ(same->pixelHeight(), 300u);
  EXPECT_EQ(same->scale(), 1);
  EXPECT_EQ(same->size(), (CGSize{400, 300}));

  const auto smaller = photo->imageRedrawnAtSize({40, 30});
  ASSERT_NE(smaller, nullptr);
  EXPECT_EQ(smaller->pixelWidth(), 40u);
  // Points well inside the red and white quadrants come out exact.
  EXPECT_EQ(smaller->bitmap()->pixelAt(5, 5), kRed);
  EXPECT_EQ(smaller->bitmap()->pixelAt(35, 25), kWhite);

  // Fractions round up: 10.2 x 7.5 needs 11 x 8 pixels.
  const auto rounded = photo->imageRedrawnAtSize({10.2, 7.5});
  ASSERT_NE(rounded, nullptr);
  EXPECT_EQ(rounded->pixelWidth(), 11u);
  EXPECT_EQ(rounded->pixelHeight(), 8u);

  // A zero, negative or NaN side gives nullptr.
  for (const CGSize empty : {CGSize{0, 10}, CGSize{10, -1}, CGSize{NAN, 5}}) {
    EXPECT_EQ(photo->imageRedrawnAtSize(empty), nullptr);
  }
}

TEST_F(UIImageTest, ReducingAveragesPixelsAndTransparencyLendsNoColour) {
  Bitmap stripes(4, 2);
  for (size_t y = 0; y < 2; ++y) {
    for (size_t x = 0; x < 4; ++x) stripes.setPixel(x, y, x % 2 ? kWhite : kBlack);
  }
  // Each output pixel averages a 2x2 block of two black and two white pixels, giving about 128.
  const auto grey = UIImage::imageWithBitmap(stripes)->imageRedrawnAtSize({2, 1});
  ASSERT_NE(grey, nullptr);
  EXPECT_TRUE(near(grey->bitmap()->pixelAt(0, 0), Pixel{128, 128, 128, 255}, 2));

  Bitmap halfClear(4, 4);
  for (size_t y = 0; y < 4; ++y) {
    for (size_t x = 2; x < 4; ++x) halfClear.setPixel(x, y, kRed);
  }
  // The transparent left half meets the red at x 3.5 of the 7 new columns, so column 3 is partly
  // clear. Its red must still stay 255, so transparent pixels lend no colour, while column 0 stays
  // fully clear.
  const auto edge = UIImage::imageWithBitmap(halfClear)->imageRedrawnAtSize({7, 4});
  ASSERT_NE(edge, nullptr);
  const Pixel middle = edge->bitmap()->pixelAt(3, 1);
  EXPECT_GT(middle.alpha, 0);
  EXPECT_LT(middle.alpha, 255);
  EXPECT_EQ(middle.red, 255);  // not darkened by the transparent black beside it
  EXPECT_EQ(edge->bitmap()->pixelAt(0, 0), kClear);
}

TEST_F(UIImageTest, JpegGrowsWithQuality) {
  const auto image = UIImage::imageWithBitmap(noise(64));
  size_t previous = 0;
  // Each higher quality must give strictly more bytes for the same noise.
  for (const double quality : {0.1, 0.5, 0.9, 1.0}) {
    const auto bytes = UIImageJPEGRepresentation(image, quality);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_GT(bytes->size(), previous) << quality;
    previous = bytes->size();
  }
  // A null image gives no bytes.
  EXPECT_EQ(UIImageJPEGRepresentation(nullptr, 1.0), std::nullopt);
}

TEST_F(UIImageTest, AnInstalledEncoderDecidesTheBytes) {
  struct FixedSize final : JpegEncoder {
    // Ignores the pixels and quality and always answers 32000 bytes, so the size shows which
    // encoder ran.
    std::optional<std::string> encode(const Bitmap&, double) const override { return std::string(32000, 'j'); }
  };
  JpegEncoder::setCurrent(std::make_shared<FixedSize>());
  EXPECT_EQ(UIImageJPEGRepresentation(UIImage::imageWithBitmap(noise(4)), 1.0)->size(), 32000u);
  // nullptr brings back the built-in encoder, whose output for 4x4 noise is under 32000 bytes.
  JpegEncoder::setCurrent(nullptr);
  EXPECT_LT(UIImageJPEGRepresentation(UIImage::imageWithBitmap(noise(4)), 1.0)->size(), 32000u);
}

TEST_F(UIImageTest, NamedImagesPreferTheDoubleScaleFile) {
  TempHome home;
  const auto app = appImages();
  // Builds a bundle of its own under a temporary home, with an images folder inside and one file
  // left outside it.
  const auto images = home.root() / "bundle" / "images";
  std::filesystem::create_directories(images);
  std::filesystem::copy_file(app / "rating@2x.png", images / "both.png");
  std::filesystem::copy_file(app / "nav_icon_back@2x.png", images / "both@2x.png");
  std::filesystem::copy_file(app / "rating@2x.png", images / "single.png");
  std::filesystem::copy_file(app / "rating@2x.png", home.root() / "bundle" / "outside.png");
  NSBundle::setMainBundle(std::make_shared<NSBundle>(Value::object(), home.root() / "bundle"));

  const auto both = UIImage::imageNamed("both");
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(both->scale(), 2);
  EXPECT_EQ(both->size(), (CGSize{12, 21}));
  EXPECT_EQ(both->name(), "both");
  // Adding .png to the name answers the same cached object.
  EXPECT_EQ(UIImage::imageNamed("both.png"), both);  // read once, then kept

  const auto single = UIImage::imageNamed("single");
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->scale(), 1);
  EXPECT_EQ(single->size(), (CGSize{124, 24}));

  // A name that carries its scale, as launch images are named, is that file at that scale.
  for (const char* scaled : {"both@2x", "both@2x.png"}) {
    const auto image = UIImage::imageNamed(scaled);
    ASSERT_NE(image, nullptr) << scaled;
    EXPECT_EQ(image->scale(), 2) << scaled;
    EXPECT_EQ(image->size(), (CGSize{12, 21})) << scaled;
  }

  // Lookup stays inside the images folder: a parent path gives nullptr even though outside.png
  // exists one level up, and so do an empty name, a subfolder path and a dot name.
  for (const char* unknown : {"missing", "", "../outside", "images/single", ".hidden"}) {
    EXPECT_EQ(UIImage::imageNamed(unknown), nullptr) << unknown;
  }
}

TEST_F(UIImageTest, RegisteredImagesWinUntilReset) {
  // 8x4 pixels at scale 2 make 4x2 points, and the registration hides the bundle's rating until
  // reset.
  UIImage::registerNamedImage("rating", quadrants(8, 4), 2);
  ASSERT_NE(UIImage::imageNamed("rating"), nullptr);
  EXPECT_EQ(UIImage::imageNamed("rating")->size(), (CGSize{4, 2}));
  UIImage::resetNamedImages();
  EXPECT_EQ(UIImage::imageNamed("rating")->size(), (CGSize{62, 12}));
}

TEST_F(UIImageTest, CapInsetsAndRenderingModeAreRecordedOnACopy) {
  const auto back = UIImage::imageNamed("nav_icon_back");
  ASSERT_NE(back, nullptr);
  // Each call returns a new image with its setting recorded and the same bitmap. back itself keeps
  // no cap insets and the automatic mode.
  const auto stretchable = back->resizableImageWithCapInsets({0, 20, 0, 0});
  const auto original = stretchable->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal);
  EXPECT_EQ(original->capInsets(), (UIEdgeInsets{0, 20, 0, 0}));
  EXPECT_EQ(original->renderingMode(), UIImageRenderingMode::AlwaysOriginal);
  EXPECT_EQ(original->name(), "nav_icon_back");
  EXPECT_EQ(original->bitmap(), back->bitmap());  // pixels are shared, not copied
  EXPECT_EQ(back->capInsets(), std::nullopt);
  EXPECT_EQ(back->renderingMode(), UIImageRenderingMode::Automatic);
  // The description gives the name and the point size, with the scale.
  EXPECT_EQ(back->description(), "nav_icon_back 12x21@2x");
}

}  // namespace

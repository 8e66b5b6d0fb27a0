/*
 * Tests for where images land in an image view and how they appear once drawn. The helper solid
 * builds a one-colour image at a chosen scale. The first test checks only the geometry that
 * UIImageView::rectForImage returns for each content mode. The other tests share a fixture with a
 * white 120 x 100 window. They add views, capture the window in a WindowPicture, and then sample
 * single points or count matching pixels inside a view's frame. The last test draws nothing and
 * checks that each change raises the window's display generation.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/Bitmap.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITabBar.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIWindow.h"
#include "support/WindowPicture.h"

namespace {

// Opaque pixels of one colour.
std::shared_ptr<UIImage> solid(size_t width, size_t height, uint8_t red, uint8_t green, uint8_t blue, double scale) {
  // Four bytes per pixel in red, green, blue, alpha order, so a 20 x 20 image holds 1600 bytes.
  std::vector<uint8_t> rgba;
  for (size_t at = 0; at < width * height; ++at) rgba.insert(rgba.end(), {red, green, blue, 255});
  return UIImage::imageWithBitmap(Bitmap(width, height, std::move(rgba)), scale);
}

// Traced with a 20 x 40 image in 100 x 50 bounds. Aspect fit scales by the smaller ratio, 50/40 =
// 1.25, giving 25 x 50 with x = (100 - 25) / 2 = 37.5. Aspect fill scales by the larger ratio,
// 100/20 = 5, giving 100 x 200 with y = (50 - 200) / 2 = -75. Center gives x = 40 and y = 5, and
// Bottom gives y = 50 - 40 = 10.
TEST(ImageViewContentModeTest, PlacesTheImageAsTheModeSays) {
  const CGRect bounds = CGRect::make(0, 0, 100, 50);
  const CGSize image{20, 40};
  const struct {
    UIViewContentMode mode;
    CGRect expected;
  } cases[] = {
      {UIViewContentMode::ScaleToFill, bounds},
      {UIViewContentMode::ScaleAspectFit, CGRect::make(37.5, 0, 25, 50)},
      {UIViewContentMode::ScaleAspectFill, CGRect::make(0, -75, 100, 200)},
      {UIViewContentMode::Center, CGRect::make(40, 5, 20, 40)},
      {UIViewContentMode::Top, CGRect::make(40, 0, 20, 40)},
      {UIViewContentMode::Bottom, CGRect::make(40, 10, 20, 40)},
      {UIViewContentMode::Left, CGRect::make(0, 5, 20, 40)},
      {UIViewContentMode::Right, CGRect::make(80, 5, 20, 40)},
      {UIViewContentMode::TopLeft, CGRect::make(0, 0, 20, 40)},
      {UIViewContentMode::BottomRight, CGRect::make(80, 10, 20, 40)},
  };
  for (const auto& [mode, expected] : cases) {
    // The mode goes into the failure message as a number, so a failing row can be identified.
    EXPECT_EQ(UIImageView::rectForImage(image, bounds, mode), expected) << static_cast<int>(mode);
  }
  // A zero-size image must give back the whole bounds under aspect fit.
  EXPECT_EQ(UIImageView::rectForImage({0, 0}, bounds, UIViewContentMode::ScaleAspectFit), bounds)
      << "an empty image divides by nothing";
}

class ImageDrawingTest : public ::testing::Test {
 protected:
  // With a white background, any point no view paints reads as 255, 255, 255, which several checks
  // rely on.
  ImageDrawingTest() { window->setBackgroundColor(UIColor::whiteColor()); }
  std::shared_ptr<UIWindow> window = UIWindow::create(CGRect::make(0, 0, 120, 100));
};

// The 10-point square sits at 15 to 25 in both directions, so 15.5 falls inside it and 14.5 falls
// outside.
TEST_F(ImageDrawingTest, AnImageShowsItsPixelsAtItsScaleAndATemplateTakesTheTint) {
  // 20 x 20 pixels at scale 2: 10 x 10 points, centred in the view.
  auto plain = UIImageView::create(CGRect::make(0, 0, 40, 40));
  plain->setContentMode(UIViewContentMode::Center);
  plain->setImage(solid(20, 20, 0, 200, 0, 2));
  auto tinted = UIImageView::create(CGRect::make(60, 0, 40, 40));
  // The template image is black; the red seen at the view's centre shows that the tint replaced
  // its pixels.
  tinted->setImage(solid(4, 4, 0, 0, 0, 1)->imageWithRenderingMode(UIImageRenderingMode::AlwaysTemplate));
  tinted->setTintColor(UIColor::colorWithRed(1, 0, 0, 1));
  window->addSubview(plain);
  window->addSubview(tinted);
  const WindowPicture picture(window);
  EXPECT_TRUE(picture.at({20, 20}).near(0, 200, 0));
  EXPECT_TRUE(picture.at({15.5, 15.5}).near(0, 200, 0));
  EXPECT_TRUE(picture.at({14.5, 20}).near(255, 255, 255)) << "no wider than 10 points";
  EXPECT_TRUE(picture.at({80, 20}).near(255, 0, 0));
}

// The 2 x 2 image fills the 40 x 20 view at scale 20, making it 40 x 40 with y offset -10. In the
// window it spans y 30 to 70, so y 35 lies above the view but inside the overflow.
TEST_F(ImageDrawingTest, AnAspectFillImageOverflowsUnlessTheViewClips) {
  for (const bool clips : {false, true}) {
    auto view = UIImageView::create(CGRect::make(40, 40, 40, 20));
    view->setContentMode(UIViewContentMode::ScaleAspectFill);
    view->setClipsToBounds(clips);
    view->setImage(solid(2, 2, 0, 0, 255, 1));
    window->addSubview(view);
    const WindowPicture picture(window);
    EXPECT_TRUE(picture.at({60, 50}).near(0, 0, 255));
    EXPECT_EQ(picture.at({60, 35}).near(0, 0, 255), !clips) << clips;
    // Removing the view lets the next pass start from an empty window.
    view->removeFromSuperview();
  }
}

// Both items share the same grey and gold images, so gold inside a button's frame can only come
// from its selected image.
TEST_F(ImageDrawingTest, TheSelectedTabShowsItsOwnImageAndABadgeShowsRed) {
  auto bar = UITabBar::create(CGRect::make(0, 51, 120, UITabBar::kHeight));
  window->addSubview(bar);
  const auto grey = solid(20, 20, 90, 90, 90, 1)->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal);
  const auto gold = solid(20, 20, 187, 167, 63, 1)->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal);
  auto first = UITabBarItem::create("首页", grey, gold);
  auto second = UITabBarItem::create("更多", grey, gold);
  second->setBadgeValue("3");
  bar->setItems({first, second});
  bar->setSelectedIndex(0);
  const WindowPicture picture(window);
  const auto goldPixel = [](const WindowPicture::Pixel& pixel) { return pixel.near(187, 167, 63); };
  // The badge check uses loose bounds rather than one exact colour.
  const auto redPixel = [](const WindowPicture::Pixel& pixel) { return pixel.red > 200 && pixel.green < 90; };
  EXPECT_GT(picture.count(WindowPicture::frameInWindow(*bar->buttons()[0]), goldPixel), 100u);
  EXPECT_EQ(picture.count(WindowPicture::frameInWindow(*bar->buttons()[1]), goldPixel), 0u);
  EXPECT_GT(picture.count(WindowPicture::frameInWindow(*bar->buttons()[1]), redPixel), 50u);
  EXPECT_EQ(picture.count(WindowPicture::frameInWindow(*bar->buttons()[0]), redPixel), 0u);
}

TEST_F(ImageDrawingTest, PixelsTooLongForASurfaceDrawNothingAndBreakNothing) {
  // Within the pixel count, but each one side past what a Cairo image surface holds.
  const auto tall = solid(1, kMaxImageSide + 1, 255, 0, 0, 1);
  const auto wide = solid(kMaxImageSide + 1, 1, 255, 0, 0, 1);
  auto poster = UIImageView::create(CGRect::make(0, 0, 40, 40));
  poster->setImage(tall);
  auto tiled = UIView::create(CGRect::make(40, 0, 40, 40));
  tiled->setBackgroundColor(UIColor::colorWithPatternImage(wide));
  // A shadow's mask is made at the window's scale: 2 x 20000 pixels high.
  auto shadowed = UIView::create(CGRect::make(80, 0, 40, 20000));
  shadowed->layer()->setShadowOpacity(1);
  // Listing the views as UIView pointers lets one loop add views of different types.
  for (const std::shared_ptr<UIView>& view : std::vector<std::shared_ptr<UIView>>{poster, tiled, shadowed}) {
    window->addSubview(view);
  }
  auto after = UIImageView::create(CGRect::make(0, 60, 40, 40));
  after->setImage(solid(4, 4, 0, 0, 255, 1));
  window->addSubview(after);
  const WindowPicture picture(window);
  // Sampled at the centre of the poster view.
  EXPECT_TRUE(picture.at({20, 20}).near(255, 255, 255)) << "the view behind shows through";
  // Sampled at the centre of the pattern-tiled view.
  EXPECT_TRUE(picture.at({60, 20}).near(255, 255, 255));
  // Sampled at the centre of the view added at y 60.
  EXPECT_TRUE(picture.at({20, 80}).near(0, 0, 255)) << "what is drawn after them still draws";
}

TEST_F(ImageDrawingTest, AChangeToWhatIsDrawnTellsTheWindowToPaintAgain) {
  auto label = UILabel::create(CGRect::make(0, 0, 50, 20));
  auto image = UIImageView::create(CGRect::make(0, 20, 50, 20));
  auto cell = UITableViewCell::create(UITableViewCellStyle::Default, "Cell");
  auto bar = UITabBar::create(CGRect::make(0, 51, 120, UITabBar::kHeight));
  auto item = UITabBarItem::create("首页");
  bar->setItems({item});
  for (const std::shared_ptr<UIView>& view : std::vector<std::shared_ptr<UIView>>{label, image, cell, bar}) {
    window->addSubview(view);
  }
  // Each change captures by reference, so it acts on the views added above.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"label text", [&] { label->setText("新"); }},
      {"label colour", [&] { label->setTextColor(UIColor::whiteColor()); }},
      {"image", [&] { image->setImage(solid(2, 2, 0, 0, 0, 1)); }},
      {"content mode", [&] { image->setContentMode(UIViewContentMode::Center); }},
      {"tint", [&] { image->setTintColor(UIColor::whiteColor()); }},
      {"selection", [&] { cell->setSelected(true); }},
      {"tab badge", [&] { item->setBadgeValue("1"); }},
      {"tab selected", [&] { bar->buttons().at(0)->setSelected(false); }},
  };
  for (const auto& [what, change] : changes) {
    // The generation is read again before each change, so every change has to raise it on its own.
    const uint64_t before = window->displayGeneration();
    change();
    EXPECT_GT(window->displayGeneration(), before) << what;
  }
}

}  // namespace

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/ScreenRefresher.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIWindow.h"
#include "support/VirtualTime.h"

namespace {

constexpr double kFrame = 1 / ScreenRefresher::kFramesPerSecond;

// A window with a red square at (10,10 20x20) on white, and the pictures handed over.
class ScreenRefresherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window->setBackgroundColor(UIColor::colorWithRed(1, 1, 1, 1));
    square->setBackgroundColor(UIColor::colorWithRed(1, 0, 0, 1));
    window->addSubview(square);
  }

  std::shared_ptr<ScreenRefresher> start(double scale = 1) {
    return ScreenRefresher::start([this] { return shown; },
                                  [this](ScreenRefresher::Surface picture) { pictures.push_back(picture); }, scale);
  }

  // The picture's pixel at a point of the window, as 0xRRGGBB.
  static uint32_t colourAt(const ScreenRefresher::Surface& picture, double x, double y) {
    double scale = 1;
    cairo_surface_get_device_scale(picture.get(), &scale, &scale);
    const int stride = cairo_image_surface_get_stride(picture.get());
    const unsigned char* row = cairo_image_surface_get_data(picture.get()) + static_cast<int>(y * scale) * stride;
    return reinterpret_cast<const uint32_t*>(row)[static_cast<int>(x * scale)] & 0xffffff;
  }

  VirtualTime time;
  std::shared_ptr<UIWindow> window = UIWindow::create(CGRect::make(0, 0, 320, 568));
  std::shared_ptr<UIView> square = UIView::create(CGRect::make(10, 10, 20, 20));
  std::shared_ptr<UIWindow> shown = window;
  std::vector<ScreenRefresher::Surface> pictures;
};

TEST_F(ScreenRefresherTest, PaintsTheFirstFrameThenOnlyWhenWhatTheWindowShowsChanged) {
  const auto refresher = start();
  time.loop().advance(kFrame);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(colourAt(pictures[0], 20, 20), 0xff0000u);
  EXPECT_EQ(colourAt(pictures[0], 40, 40), 0xffffffu);

  time.loop().advance(2);
  EXPECT_EQ(pictures.size(), 1u) << "painted while nothing changed";

  square->setHidden(true);
  time.loop().advance(kFrame);
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(colourAt(pictures[1], 20, 20), 0xffffffu);
}

TEST_F(ScreenRefresherTest, ChangesComeTogetherIntoAtMostOnePictureAFrame) {
  const auto refresher = start();
  // A change every millisecond for a second.
  for (int step = 0; step < 1000; ++step) {
    square->setHidden(step % 2 == 0);
    time.loop().advance(0.001);
  }
  EXPECT_LE(pictures.size(), static_cast<size_t>(ScreenRefresher::kFramesPerSecond));
  EXPECT_GE(pictures.size(), static_cast<size_t>(ScreenRefresher::kFramesPerSecond) - 1);
}

TEST_F(ScreenRefresherTest, APictureIsTheWindowInPixelsAtTheScaleItWasAskedFor) {
  const auto refresher = start();
  time.loop().advance(kFrame);
  const struct {
    double scale;
    int width;
    int height;
  } cases[] = {{2, 640, 1136}, {3, 960, 1704}, {1, 320, 568}};
  for (const auto& [scale, width, height] : cases) {
    // The scale alone is a change: the window itself stays as it was.
    refresher->setScale(scale);
    time.loop().advance(kFrame);
    const auto& picture = pictures.back();
    EXPECT_EQ(cairo_image_surface_get_width(picture.get()), width) << scale;
    EXPECT_EQ(cairo_image_surface_get_height(picture.get()), height) << scale;
    double x = 0;
    double y = 0;
    cairo_surface_get_device_scale(picture.get(), &x, &y);
    EXPECT_EQ(x, scale);
    EXPECT_EQ(y, scale);
    // The square's last pixel row and column, and the first ones past it.
    EXPECT_EQ(colourAt(picture, 29.9, 29.9), 0xff0000u) << scale;
    EXPECT_EQ(colourAt(picture, 30, 30), 0xffffffu) << scale;
  }
  EXPECT_EQ(pictures.size(), 4u);
}

TEST_F(ScreenRefresherTest, AnotherWindowIsPaintedAtOnceAndNoWindowIsNotPainted) {
  shown = nullptr;
  const auto refresher = start();
  time.loop().advance(1);
  EXPECT_TRUE(pictures.empty());

  shown = window;
  time.loop().advance(kFrame);
  ASSERT_EQ(pictures.size(), 1u);
  // A new window that has not changed yet still counts as another picture.
  shown = UIWindow::create(CGRect::make(0, 0, 320, 568));
  time.loop().advance(kFrame);
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(colourAt(pictures[1], 20, 20) & 0xffffff, 0u);
}

TEST_F(ScreenRefresherTest, PaintsNothingOnceGone) {
  auto refresher = start();
  time.loop().advance(kFrame);
  refresher.reset();
  square->setHidden(true);
  time.loop().advance(1);
  EXPECT_EQ(pictures.size(), 1u);
  EXPECT_TRUE(time.loop().pendingTimers().empty());
}

}  // namespace

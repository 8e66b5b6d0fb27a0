#include <gtest/gtest.h>

#include <memory>

#include "browse/DetailWebAdBar.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIWindow.h"
#include "support/VirtualTime.h"
#include "support/WindowPicture.h"

namespace {

bool isDark(const WindowPicture::Pixel& pixel) { return pixel.isDark(); }

// The screen adds the bar and then sets its frame by hand; no layout of the whole window follows
// in the app's own window. The bar drew its band alone, without its title or its close button.
TEST(DetailWebAdBarTest, ABarPlacedByTheScreenDrawsItsTitleAndCloseButtonOnItsBand) {
  VirtualTime time;
  auto window = UIWindow::create(CGRect::make(0, 0, 320, 120));
  window->setBackgroundColor(UIColor::whiteColor());
  auto bar = DetailWebAdBar::create("演示服务器的推荐页", [] {}, [] {});
  window->addSubview(bar);
  bar->setFrame(CGRect::make(0, 40, 320, DetailWebAdBar::kHeight));
  time.loop().runUntilIdle();

  const WindowPicture picture(window);
  EXPECT_GT(picture.count(CGRect::make(15, 40, 150, 35), isDark), 50u) << "the title";
  EXPECT_GT(picture.count(CGRect::make(285, 40, 20, 35), isDark), 10u) << "the close button";
  EXPECT_EQ(picture.count(CGRect::make(0, 40, 14, 35), isDark), 0u) << "the title's margin";
  // The pale green band at 90% over the white behind it, 35 points high and no more.
  EXPECT_TRUE(picture.at({275, 60}).near(226, 242, 220)) << picture.at({275, 60}).green;
  EXPECT_TRUE(picture.at({275, 38}).near(255, 255, 255));
  EXPECT_TRUE(picture.at({275, 77}).near(255, 255, 255));
}

}  // namespace

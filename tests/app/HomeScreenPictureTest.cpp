// The home screen in the tab shell, drawn as the app draws it (fonts measured by Pango), looked at
// pixel by pixel: what a person sees, without golden images that a font update would break.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppStoryboard.h"
#include "app/MainViewController.h"
#include "browse/HomeViewController.h"
#include "core/ui/UINavigationBar_CustomBackground.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBar.h"
#include "platform/ui/UIWindow.h"
#include "support/ScopedTextMeasurer.h"
#include "support/ScreenHarness.h"
#include "support/WindowPicture.h"

namespace {

// The posters' own colour: no part of the app's chrome uses it.
constexpr int kPosterRed = 30, kPosterGreen = 160, kPosterBlue = 90;

std::shared_ptr<UIImage> posterImage() {
  std::vector<uint8_t> rgba;
  for (int at = 0; at < 12 * 16; ++at) rgba.insert(rgba.end(), {kPosterRed, kPosterGreen, kPosterBlue, 255});
  return UIImage::imageWithBitmap(Bitmap(12, 16, std::move(rgba)));
}

std::string posterUrl(const std::string& id) { return "http://127.0.0.1:1/" + id + ".png"; }

Value posters(int count, const std::string& prefix) {
  Value list = Value::array();
  for (int index = 0; index < count; ++index) {
    const std::string id = prefix + std::to_string(index);
    list.push_back({{"img", posterUrl(id)}, {"title", "青石之夏"}, {"id", id}});
  }
  return list;
}

// Every view of the tree that is shown (not hidden, not transparent) and lies inside the window.
void forEachShown(const std::shared_ptr<UIView>& view, const CGRect& screen,
                  const std::function<void(const std::shared_ptr<UIView>&, const CGRect&)>& visit) {
  if (view->isHidden() || view->alpha() < 0.01) return;
  const CGRect frame = WindowPicture::frameInWindow(*view);
  const bool inside = frame.origin.x >= screen.origin.x && frame.origin.y >= screen.origin.y &&
                      frame.maxX() <= screen.maxX() && frame.maxY() <= screen.maxY();
  if (inside) visit(view, frame);
  for (const auto& subview : view->subviews()) forEachShown(subview, screen, visit);
}

class HomeScreenPictureTest : public ::testing::Test {
 protected:
  HomeScreenPictureTest() {
    // As the application delegate does at start-up.
    UINavigationBar_CustomBackground::applyAppearance();
    Value lists = Value::array({{{"title", "热播剧集"}, {"data", posters(6, "a")}},
                                {{"title", "最新电影"}, {"data", posters(3, "b")}}});
    server.setEnvelope("/index_focus.php", posters(2, "f"));
    server.setEnvelope("/index_lists.php", lists);
    for (const auto* prefix : {"a", "b", "f"}) {
      for (int index = 0; index < 6; ++index) {
        ImageCache::shared().preload(posterUrl(prefix + std::to_string(index)), posterImage());
      }
    }
  }

  // The shell on screen with the home tab's replies in and laid out.
  std::shared_ptr<MainViewController> launch() {
    auto shell = std::dynamic_pointer_cast<MainViewController>(
        AppStoryboard::registerMain()->instantiateInitialViewController());
    harness.show(shell, ScreenHarness::Host::Window);
    const auto navigation = std::dynamic_pointer_cast<UINavigationController>(shell->viewControllers().at(0));
    const auto home = std::dynamic_pointer_cast<HomeViewController>(navigation->viewControllers().at(0));
    EXPECT_TRUE(harness.until([&] { return home->listData().size() == 2 && home->focusData().size() == 2; }));
    harness.advance(1);
    harness.layout();
    return shell;
  }

  ScopedTextMeasurer pango{nullptr};
  ScreenHarness harness;
  FakeBackend& server = harness.server();
};

TEST_F(HomeScreenPictureTest, ShowsTheBarsTintsEveryLabelsTextAndThePostersOwnPixels) {
  const auto shell = launch();
  const auto window = harness.window();
  const WindowPicture picture(window);
  ASSERT_EQ(picture.pixelWidth(), static_cast<int>(window->bounds().width() * 2));

  // The navigation bar's tint, under the status bar too.
  for (const CGPoint point : {CGPoint{5, 2}, CGPoint{160, 30}}) {
    const auto pixel = picture.at(point);
    EXPECT_TRUE(pixel.near(47, 38, 55)) << point.x << "," << point.y << ": " << pixel.red << " " << pixel.green << " "
                                        << pixel.blue;
  }

  // The selected tab shows its gold image and title; the others show none of that gold.
  const auto gold = [](const WindowPicture::Pixel& pixel) { return pixel.near(187, 167, 63, 30); };
  const auto& buttons = shell->tabBar()->buttons();
  ASSERT_GE(buttons.size(), 2u);
  EXPECT_GT(picture.count(WindowPicture::frameInWindow(*buttons[0]), gold), 100u);
  for (size_t index = 1; index < buttons.size(); ++index) {
    EXPECT_EQ(picture.count(WindowPicture::frameInWindow(*buttons[index]), gold), 0u) << "tab " << index;
  }

  // Each label on screen shows pixels of its text colour inside its frame; each poster its own.
  size_t labels = 0, images = 0;
  forEachShown(window, window->bounds(), [&](const std::shared_ptr<UIView>& view, const CGRect& frame) {
    if (const auto label = std::dynamic_pointer_cast<UILabel>(view); label && !label->text().empty()) {
      const UIColor color = label->textColor();
      const auto ink = [&color](const WindowPicture::Pixel& pixel) {
        return pixel.near(static_cast<int>(color.red() * 255), static_cast<int>(color.green() * 255),
                          static_cast<int>(color.blue() * 255), 40);
      };
      EXPECT_GT(picture.count(frame, ink), 5u) << "\"" << label->text() << "\"";
      ++labels;
    }
    if (const auto poster = std::dynamic_pointer_cast<UIImageView>(view);
        poster && poster->image() && poster->image()->bitmap() && poster->image()->bitmap()->width() == 12) {
      EXPECT_TRUE(picture.at({frame.midX(), frame.origin.y + 4}).near(kPosterRed, kPosterGreen, kPosterBlue))
          << "poster at " << frame.origin.x << "," << frame.origin.y;
      ++images;
    }
  });
  EXPECT_GE(labels, 4u);
  EXPECT_GE(images, 3u);
}

}  // namespace

/*
 * Tests how AVPlayerLayer shows the fake item's pictures in a window. Scene wires an item, a queue
 * player, a layer, a view and a window together, and the item is told the pixel surface that the
 * layer asks for. WindowPicture renders the window, drawing the item's current picture inside the
 * layer's frame. The tests cover the pixel size derived from bounds, gravity and paint scale, the
 * dropping of late pictures, the last picture kept after its item goes, and paint requests made
 * only while the layer can be seen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/AVPlayerLayer.h"
#include "platform/media/AVQueuePlayer.h"
#include "platform/media/FakeMediaEngine.h"
#include "platform/ui/UIWindow.h"
#include "support/ProcessReset.h"
#include "support/VirtualTime.h"
#include "support/WindowPicture.h"

namespace {

// A player layer filling a 200x100 view in a 240x120 window, its item ready with a picture size.
struct Scene {
  Scene() {
    // static_pointer_cast does not check the type; the scene relies on the item being a
    // FakePlayerItem.
    item = std::static_pointer_cast<FakePlayerItem>(AVPlayerItem::playerItemWithURL(MediaURL::URLWithString("http://127.0.0.1/a.m3u8")));
    item->setPictureSize(160, 120);
    item->becomeReady(10);
    player = AVQueuePlayer::queuePlayerWithItems({item});
    layer = AVPlayerLayer::playerLayerWithPlayer(player);
    // The layer fills its view at window origin 20,10, so it covers window points 20 to 220 across
    // and 10 to 110 down.
    layer->setFrame(CGRect::make(0, 0, 200, 100));
    view->layer()->addSublayer(layer);
    window->addSubview(view);
    window->setBackgroundColor(UIColor::whiteColor());
  }

  std::shared_ptr<FakePlayerItem> item;
  std::shared_ptr<AVQueuePlayer> player;
  std::shared_ptr<AVPlayerLayer> layer;
  std::shared_ptr<UIWindow> window = UIWindow::create(CGRect::make(0, 0, 240, 120));
  std::shared_ptr<UIView> view = UIView::create(CGRect::make(20, 10, 200, 100));
};

class AVPlayerLayerTest : public ::testing::Test {
 protected:
  // Declared before the scene, so reset and time are built before it and destroyed after it.
  ProcessReset reset;
  VirtualTime time;
  Scene scene;
  // These references bind to the scene's members, so they must be declared after scene.
  std::shared_ptr<FakePlayerItem>& item = scene.item;
  std::shared_ptr<AVQueuePlayer>& player = scene.player;
  std::shared_ptr<AVPlayerLayer>& layer = scene.layer;
  std::shared_ptr<UIWindow>& window = scene.window;
};

TEST_F(AVPlayerLayerTest, ThePictureDueIsDrawnOverTheLayerAndTheItemHearsItWasDrawnOnce) {
  item->showSolidPicture(0, 0, 200);
  // 200x100 points at two pixels a point gives 400x200 pixels.
  EXPECT_EQ(item->pictureSurface(), (PictureSurface{400, 200, PictureSurface::Fit::Aspect}))
      << "the bounds at the screen's two pixels a point, told as the picture changed";
  const WindowPicture picture(window);
  // These points lie just inside the corners of the layer's window rectangle, and 10,5 lies
  // outside it on the white background.
  EXPECT_TRUE(picture.at({21, 11}).near(0, 0, 200));
  EXPECT_TRUE(picture.at({219, 109}).near(0, 0, 200));
  EXPECT_TRUE(picture.at({10, 5}).near(255, 255, 255)) << "nothing outside the layer";
  const WindowPicture again(window);
  // The window has been rendered twice, but the picture's drawn log has one entry.
  ASSERT_EQ(item->drawnPictures().size(), 1u) << "a picture painted twice is drawn once for the log";
  EXPECT_EQ(item->drawnPictures()[0].pixels, item->picture()->pixels);

  player->replaceCurrentItemWithPlayerItem(nullptr);
  // 120,60 is the layer's centre in window points.
  EXPECT_TRUE(WindowPicture(window).at({120, 60}).near(0, 0, 200)) << "the last picture stays when its item goes";
}

TEST_F(AVPlayerLayerTest, APictureWhosePaintComesAfterItsTimeIsDroppedAndThePictureBeforeStays) {
  item->showSolidPicture(0, 0, 200);
  EXPECT_TRUE(WindowPicture(window).at({120, 60}).near(0, 0, 200));
  // While late is set, each new picture's paint comes after its due time.
  item->setLate(true);
  item->showSolidPicture(200, 0, 0);
  EXPECT_TRUE(WindowPicture(window).at({120, 60}).near(0, 0, 200)) << "the late picture is not drawn";
  EXPECT_EQ(item->drawnPictures().size(), 1u);
  item->setLate(false);
  item->showSolidPicture(0, 200, 0);
  EXPECT_TRUE(WindowPicture(window).at({120, 60}).near(0, 200, 0)) << "the next on time is";
  EXPECT_EQ(item->drawnPictures().size(), 2u);
}

TEST_F(AVPlayerLayerTest, ANewPictureAsksForAPaintOnlyWhileTheLayerIsSeen) {
  struct Case {
    std::string name;
    std::function<void(Scene&)> arrange;
    bool paints;
  };
  const std::vector<Case> cases = {
      {"in a window", [](Scene&) {}, true},
      {"its view hidden", [](Scene& seen) { seen.view->setHidden(true); }, false},
      {"the view above it hidden",
       [](Scene& seen) {
         auto holder = UIView::create(CGRect::make(0, 0, 240, 120));
         seen.window->addSubview(holder);
         holder->addSubview(seen.view);
         holder->setHidden(true);
       },
       false},
      {"its view transparent", [](Scene& seen) { seen.view->setAlpha(0); }, false},
      {"out of the window", [](Scene& seen) { seen.view->removeFromSuperview(); }, false},
  };
  for (const auto& [name, arrange, paints] : cases) {
    SCOPED_TRACE(name);
    // A fresh Scene per case keeps the arrangements from piling up and leaves the fixture's scene
    // untouched.
    Scene fresh;
    arrange(fresh);
    // A paint request shows up as a change in the window's display generation.
    const auto before = fresh.window->displayGeneration();
    fresh.item->showSolidPicture(10, 20, 30);
    EXPECT_EQ(fresh.window->displayGeneration() != before, paints);
    EXPECT_EQ(!fresh.item->pictureSurface().isEmpty(), paints) << "no picture is made for a layer nobody sees";
  }
}

TEST_F(AVPlayerLayerTest, TheSurfaceFollowsTheBoundsAndTheGravityAndIsEmptyWithoutArea) {
  const std::vector<std::pair<std::string, PictureSurface::Fit>> gravities = {
      {AVLayerVideoGravityResizeAspect, PictureSurface::Fit::Aspect},
      {AVLayerVideoGravityResizeAspectFill, PictureSurface::Fit::AspectFill},
      {AVLayerVideoGravityResize, PictureSurface::Fit::Stretch},
      {"unknown", PictureSurface::Fit::Aspect},
  };
  for (const auto& [gravity, fit] : gravities) {
    layer->setVideoGravity(gravity);
    // Only the fit follows the gravity, with an unknown name falling back to Aspect; the 400x200
    // size stays the same.
    EXPECT_EQ(layer->surface(), (PictureSurface{400, 200, fit})) << gravity;
  }
  // A zero width leaves the surface without area.
  layer->setFrame(CGRect::make(0, 0, 0, 100));
  item->showSolidPicture(10, 20, 30);
  EXPECT_TRUE(item->pictureSurface().isEmpty());
  EXPECT_FALSE(item->picture()) << "no pixels for a surface without area";
  // 100.5 by 50.25 points at two pixels a point is 201 by 100.5, and the half pixel becomes 101.
  layer->setFrame(CGRect::make(0, 0, 100.5, 50.25));
  WindowPicture drawn(window);
  // The new surface reaches the item when the layer is drawn, not when setFrame is called.
  EXPECT_EQ(item->pictureSurface(), (PictureSurface{201, 101, PictureSurface::Fit::Aspect}))
      << "a drawing tells the player the surface it now has";
}

TEST_F(AVPlayerLayerTest, PicturesAreAskedForAtThePixelsTheLayerIsPaintedAt) {
  // The screen stays at two pixels a point; the window is painted at other scales.
  for (const int scale : {1, 3}) {
    SCOPED_TRACE(scale);
    // 200x100 points gives 200x100 pixels at scale 1 and 600x300 at scale 3.
    const PictureSurface painted{200 * scale, 100 * scale, PictureSurface::Fit::Aspect};
    const WindowPicture picture(window, scale);
    EXPECT_EQ(item->pictureSurface(), painted) << "told as it was painted";
    item->showSolidPicture(0, 0, 200);
    EXPECT_EQ(item->pictureSurface(), painted) << "a new picture is made for the scale painted last";
    EXPECT_EQ(layer->surface(), painted);
  }
}

}  // namespace

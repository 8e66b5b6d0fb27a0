/*
 * Checks ScreenRefresher. On each frame tick it asks a callback for the window to show, paints it
 * at a scale into a Cairo image surface and hands the sink a Frame with the picture, the changed
 * rectangle and the size in points. It paints the first frame and then only after a change,
 * including a scale or window change, merges changes to one picture per tick and skips frames too
 * large to paint with one log line. It stops once destroyed. PartialRepaintTest compares each
 * partly repainted picture byte for byte with a fresh whole-window paint from WindowPainter.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/CGAffineTransform.h"
#include "platform/ui/ScreenRefresher.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIWindow.h"
#include "support/LogCapture.h"
#include "support/VirtualTime.h"

namespace {

// One tick of the refresher's clock, so advancing by kFrame gives it exactly one chance to paint.
constexpr double kFrame = 1 / ScreenRefresher::kFramesPerSecond;

// A window with a red square at (10,10 20x20) on white, and the pictures handed over.
class ScreenRefresherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window->setBackgroundColor(UIColor::colorWithRed(1, 1, 1, 1));
    square->setBackgroundColor(UIColor::colorWithRed(1, 0, 0, 1));
    window->addSubview(square);
  }

  // The window callback returns the member shown, so a test switches windows, or shows none, by
  // assigning it. The sink records every field of each Frame.
  std::shared_ptr<ScreenRefresher> start(double scale = 1) {
    return ScreenRefresher::start([this] { return shown; },
                                  [this](const ScreenRefresher::Frame& frame) {
                                    pictures.push_back(frame.picture);
                                    changes.push_back(frame.changed);
                                    sizes.push_back(frame.points);
                                  },
                                  scale);
  }

  // The picture's pixel at a point of the window, as 0xRRGGBB.
  static uint32_t colourAt(const ScreenRefresher::Surface& picture, double x, double y) {
    double scale = 1;
    // Reads the picture's device scale to turn points into pixels. At scale 3, for example, point
    // 29.9 lands on pixel 89, the square's last pixel, and 30 lands on 90, the first one past it.
    cairo_surface_get_device_scale(picture.get(), &scale, &scale);
    const int stride = cairo_image_surface_get_stride(picture.get());
    const unsigned char* row = cairo_image_surface_get_data(picture.get()) + static_cast<int>(y * scale) * stride;
    // Cairo's 32-bit image format keeps RGB in the low 24 bits of each pixel, so the mask drops
    // only alpha.
    return reinterpret_cast<const uint32_t*>(row)[static_cast<int>(x * scale)] & 0xffffff;
  }

  VirtualTime time;
  std::shared_ptr<UIWindow> window = UIWindow::create(CGRect::make(0, 0, 320, 568));
  std::shared_ptr<UIView> square = UIView::create(CGRect::make(10, 10, 20, 20));
  std::shared_ptr<UIWindow> shown = window;
  std::vector<ScreenRefresher::Surface> pictures;
  std::vector<CGRect> changes;
  std::vector<CGSize> sizes;
};

TEST_F(ScreenRefresherTest, PaintsTheFirstFrameThenOnlyWhenWhatTheWindowShowsChanged) {
  const auto refresher = start();
  time.loop().advance(kFrame);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(colourAt(pictures[0], 20, 20), 0xff0000u);
  EXPECT_EQ(colourAt(pictures[0], 40, 40), 0xffffffu);

  // Two idle seconds pass without a change, so no new picture is painted.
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
  // A thousand changes in one second merge into one picture per tick. One fewer than
  // kFramesPerSecond is allowed for how the ticks fall within the second.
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
  // With no window to show, ticks paint nothing.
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
  // The square's spot reads 0 here, so this picture came from the new window, which has no square,
  // and not from the old one.
  EXPECT_EQ(colourAt(pictures[1], 20, 20) & 0xffffff, 0u);
}

TEST_F(ScreenRefresherTest, ATurnedWindowIsPaintedWholeAtItsNewSize) {
  const auto refresher = start();
  time.loop().advance(kFrame);
  window->setFrame(CGRect::make(0, 0, 568, 320));
  time.loop().advance(kFrame);
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(sizes, (std::vector<CGSize>{{320, 568}, {568, 320}}));
  // A size change marks the whole new bounds as changed.
  EXPECT_EQ(changes.back(), CGRect::make(0, 0, 568, 320));
  EXPECT_EQ(cairo_image_surface_get_width(pictures.back().get()), 568);
  EXPECT_EQ(cairo_image_surface_get_height(pictures.back().get()), 320);
  EXPECT_EQ(colourAt(pictures.back(), 500, 20), 0xffffffu) << "a place only the turned window has";
}

TEST_F(ScreenRefresherTest, AWindowTooLargeForAPictureSkipsItsFramesAndIsToldOnce) {
  LogCapture log;
  const auto refresher = start();
  time.loop().advance(kFrame);
  ASSERT_EQ(pictures.size(), 1u);
  // Past the longest side a Cairo surface holds.
  window->setFrame(CGRect::make(0, 0, 40000, 568));
  time.loop().advance(1);
  EXPECT_EQ(pictures.size(), 1u);
  const auto lines = log.lines();
  const auto told = std::count_if(lines.begin(), lines.end(),
                                  [](const std::string& line) { return line.find("screen: no picture") == 0; });
  // Many skipped ticks, yet only one log line starting "screen: no picture".
  EXPECT_EQ(told, 1);

  window->setFrame(CGRect::make(0, 0, 320, 568));
  time.loop().advance(kFrame);
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(colourAt(pictures.back(), 20, 20), 0xff0000u);
}

TEST_F(ScreenRefresherTest, PaintsNothingOnceGone) {
  auto refresher = start();
  time.loop().advance(kFrame);
  // Destroying the refresher must also cancel its timer, which the final check on pending timers
  // proves.
  refresher.reset();
  square->setHidden(true);
  time.loop().advance(1);
  EXPECT_EQ(pictures.size(), 1u);
  EXPECT_TRUE(time.loop().pendingTimers().empty());
}

// Each change is made only on a CALayer, not through a UIView setter, yet must still cause a new
// picture. In the square's coordinates the green sublayer covers 0..10, which is 10..20 in the
// window.
TEST_F(ScreenRefresherTest, AChangeMadeOnlyOnALayerShowsInTheNextPicture) {
  // The square carries a green sublayer at its top-left quarter (10,10 10x10 in the window).
  const UIColor green = UIColor::colorWithRed(0, 1, 0, 1);
  const UIColor blue = UIColor::colorWithRed(0, 0, 1, 1);
  const struct {
    std::string what;
    std::function<void(CALayer& own, const std::shared_ptr<CALayer>& sublayer)> change;
    CGPoint at;
    uint32_t colour;
  } cases[] = {
      {"sublayer background", [&](CALayer&, const auto& sublayer) { sublayer->setBackgroundColor(blue); }, {15, 15},
       0x0000ffu},
      {"own background", [&](CALayer& own, const auto&) { own.setBackgroundColor(blue); }, {25, 25}, 0x0000ffu},
      {"sublayer hidden", [](CALayer&, const auto& sublayer) { sublayer->setHidden(true); }, {15, 15}, 0xff0000u},
      {"own hidden", [](CALayer& own, const auto&) { own.setHidden(true); }, {25, 25}, 0xffffffu},
      {"sublayer opacity", [](CALayer&, const auto& sublayer) { sublayer->setOpacity(0); }, {15, 15}, 0xff0000u},
      {"border", [&](CALayer& own, const auto&) {
         own.setBorderColor(blue);
         own.setBorderWidth(4);
       }, {28, 20}, 0x0000ffu},
      {"corner radius", [](CALayer& own, const auto&) { own.setCornerRadius(10); }, {29.5, 29.5}, 0xffffffu},
      {"sublayer moved", [](CALayer&, const auto& sublayer) { sublayer->setFrame(CGRect::make(10, 10, 10, 10)); },
       {15, 15}, 0xff0000u},
      {"sublayer removed", [](CALayer&, const auto& sublayer) { sublayer->removeFromSuperlayer(); }, {15, 15},
       0xff0000u},
      {"sublayer added", [&](CALayer& own, const auto&) {
         const auto added = CALayer::layer();
         // Placed at 10..20 in the square, which is (20..30) in the window, where (25, 25) lies.
         added->setFrame(CGRect::make(10, 10, 10, 10));
         added->setBackgroundColor(blue);
         own.addSublayer(added);
       }, {25, 25}, 0x0000ffu},
  };
  for (const auto& [what, change, at, colour] : cases) {
    // Each case starts from a new sublayer and a new refresher, so its first picture is the whole
    // window.
    const auto sublayer = CALayer::layer();
    sublayer->setFrame(CGRect::make(0, 0, 10, 10));
    sublayer->setBackgroundColor(green);
    square->layer()->addSublayer(sublayer);
    pictures.clear();
    const auto refresher = start();
    time.loop().advance(kFrame);
    ASSERT_EQ(pictures.size(), 1u) << what;

    change(*square->layer(), sublayer);
    time.loop().advance(kFrame);
    ASSERT_EQ(pictures.size(), 2u) << what << ": no new picture";
    EXPECT_EQ(colourAt(pictures[1], at.x, at.y), colour) << what;

    sublayer->removeFromSuperlayer();
    // Restores everything the cases may have changed on the square's own layer, so the next case
    // starts from a plain red square.
    square->layer()->setBackgroundColor(UIColor::colorWithRed(1, 0, 0, 1));
    square->layer()->setHidden(false);
    square->layer()->setBorderWidth(0);
    square->layer()->setCornerRadius(0);
    // Also removes any sublayer the case itself added.
    for (const auto& left = square->layer()->sublayers(); !left.empty();) left.back()->removeFromSuperlayer();
  }
}

// The phone's screen at two pixels a point, with the changes of one step painted partially.
class PartialRepaintTest : public ScreenRefresherTest {
 protected:
  // Two pixels a point, so fractional offsets such as 83.25 or 13.3 land between pixels, where a
  // partial repaint differs most easily from a whole one.
  static constexpr double kScale = 2;

  // The byte-for-byte copy of a picture.
  static std::vector<unsigned char> bytesOf(const ScreenRefresher::Surface& picture) {
    // Copies stride x height bytes, row padding included, so two pictures compare byte for byte.
    const unsigned char* data = cairo_image_surface_get_data(picture.get());
    const size_t size = static_cast<size_t>(cairo_image_surface_get_stride(picture.get())) *
                        static_cast<size_t>(cairo_image_surface_get_height(picture.get()));
    return {data, data + size};
  }

  static double area(const CGRect& rect) { return rect.width() * rect.height(); }
};

TEST_F(PartialRepaintTest, ALabelsNewTextRepaintsTheLabelAndNotTheWholeWindow) {
  const auto label = UILabel::create(CGRect::make(20, 300, 200, 30));
  label->setText("before");
  window->addSubview(label);
  const auto refresher = start(kScale);
  time.loop().advance(kFrame);
  ASSERT_EQ(changes.size(), 1u);
  // The first picture has nothing to compare against, so its change covers the whole window.
  EXPECT_EQ(changes[0], CGRect::make(0, 0, 320, 568)) << "the first picture is whole";

  label->setText("after, longer");
  time.loop().advance(kFrame);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_TRUE(changes[1].containsRect(label->frame()));
  // The label is 200 x 30; the change must stay well under a quarter of the window.
  EXPECT_LT(area(changes[1]), area(window->bounds()) / 4);
  EXPECT_TRUE(changes[1].intersection(square->frame()).isEmpty()) << "the square did not change";
}

TEST_F(PartialRepaintTest, PicturesPaintedInPartsEqualTheWholeWindowPaintedAtOnce) {
  // A list that scrolls, a label, a turned view, a faded one, and a view that does not clip with a
  // subview reaching out of it.
  const auto list = UIScrollView::create(CGRect::make(0, 100, 320, 200));
  list->setBackgroundColor(UIColor::colorWithRed(0.9, 0.9, 0.8, 1));
  window->addSubview(list);
  std::vector<std::shared_ptr<UILabel>> rows;
  for (int row = 0; row < 12; ++row) {
    const auto label = UILabel::create(CGRect::make(10, row * 44.0 + 7, 300, 30));
    label->setText("第" + std::to_string(row + 1) + "行 row");
    label->setBackgroundColor(row % 2 ? UIColor::colorWithRed(0.8, 0.9, 1, 1) : UIColor::colorWithWhite(1, 1));
    list->addSubview(label);
    rows.push_back(label);
  }
  list->setContentSize({320, 12 * 44.0});
  const auto turned = UIView::create(CGRect::make(200, 20, 40, 20));
  turned->setBackgroundColor(UIColor::colorWithRed(0, 0.5, 0, 1));
  window->addSubview(turned);
  const auto faded = UIView::create(CGRect::make(40, 400, 100, 60));
  faded->setBackgroundColor(UIColor::colorWithRed(0, 0, 1, 1));
  faded->layer()->setCornerRadius(8);
  window->addSubview(faded);
  const auto holder = UIView::create(CGRect::make(180, 400, 40, 40));
  const auto reaching = UIView::create(CGRect::make(30, 30, 50, 50));
  reaching->setBackgroundColor(UIColor::colorWithRed(0.6, 0.2, 0.6, 1));
  holder->addSubview(reaching);
  window->addSubview(holder);

  const auto refresher = start(kScale);
  time.loop().advance(kFrame);
  // Each step makes one kind of change: scrolling, new text, a fractional move, rotation, alpha,
  // moving a view whose subview reaches outside it, hiding, removal, a border, and undoing a
  // rotation.
  const std::function<void()> steps[] = {
      [&] { list->setContentOffset({0, 7.5}); },
      [&] { list->setContentOffset({0, 83.25}); },
      [&] { rows[3]->setText("变了 changed"); },
      [&] { square->setFrame(CGRect::make(13.3, 41.7, 20, 20)); },
      [&] { turned->setTransform(CGAffineTransform::makeRotation(0.6)); },
      [&] { faded->setAlpha(0.5); },
      [&] { holder->setFrame(CGRect::make(150, 420, 40, 40)); },
      [&] { reaching->setHidden(true); },
      [&] { rows[5]->removeFromSuperview(); },
      [&] { faded->layer()->setBorderWidth(3); },
      [&] { turned->setTransform(CGAffineTransform::identity()); },
  };
  size_t step = 0;
  for (const auto& change : steps) {
    change();
    time.loop().advance(kFrame);
    // One picture for the start plus one for each step so far.
    ASSERT_EQ(pictures.size(), step + 2) << "step " << step;
    // Keeps the test about partial repaints: a whole repaint would pass the byte comparison
    // trivially.
    EXPECT_LT(area(changes.back()), area(window->bounds()) / 2) << "step " << step << " was painted whole";
    const auto whole = WindowPainter(window, kScale).paintSurface();
    EXPECT_TRUE(bytesOf(pictures.back()) == bytesOf(whole)) << "step " << step;
    ++step;
  }
}

// The shadows fall outside their views' frames, so after each change the repainted region must
// cover both where the shadow was and where it is now.
TEST_F(PartialRepaintTest, AShadowLeavesNothingBehindWhenItsViewOrTheShadowChanges) {
  // A card whose soft shadow falls well below and beside it, and a shadowed layer on a plain view.
  const auto card = UIView::create(CGRect::make(60, 200, 80, 40));
  card->setBackgroundColor(UIColor::colorWithRed(1, 1, 0.8, 1));
  card->layer()->setCornerRadius(6);
  // An offset of 12 down and a radius of 6 put the shadow below the card's bottom edge.
  card->layer()->setShadowOpacity(0.9f);
  card->layer()->setShadowRadius(6);
  card->layer()->setShadowOffset({4, 12});
  window->addSubview(card);
  const auto holder = UIView::create(CGRect::make(200, 100, 60, 60));
  const auto badge = CALayer::layer();
  badge->setFrame(CGRect::make(10, 10, 30, 30));
  badge->setBackgroundColor(UIColor::colorWithRed(0, 0.6, 0, 1));
  badge->setShadowOpacity(1);
  badge->setShadowRadius(4);
  badge->setShadowOffset({0, 10});
  holder->layer()->addSublayer(badge);
  window->addSubview(holder);

  const auto refresher = start(kScale);
  time.loop().advance(kFrame);
  const struct {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"moved", [&] { card->setFrame(CGRect::make(90, 260, 80, 40)); }},
      {"moved a little", [&] { card->setCenter({131.3, 281.7}); }},
      {"offset", [&] { card->layer()->setShadowOffset({-6, -10}); }},
      {"radius", [&] { card->layer()->setShadowRadius(12); }},
      {"colour", [&] { card->layer()->setShadowColor(UIColor::colorWithRed(0.8, 0, 0, 1)); }},
      {"opacity", [&] { card->layer()->setShadowOpacity(0); }},
      {"shown again and turned", [&] {
         card->layer()->setShadowOpacity(0.9f);
         card->setTransform(CGAffineTransform::makeRotation(0.4));
       }},
      {"hidden", [&] { card->setHidden(true); }},
      {"sublayer moved", [&] { badge->setFrame(CGRect::make(25, 5, 30, 30)); }},
      {"holder moved", [&] { holder->setFrame(CGRect::make(210, 130, 60, 60)); }},
      {"sublayer's shadow gone", [&] { badge->setShadowOpacity(0); }},
  };
  for (const auto& [what, change] : steps) {
    const size_t before = pictures.size();
    change();
    time.loop().advance(kFrame);
    ASSERT_EQ(pictures.size(), before + 1) << what << ": no new picture";
    EXPECT_LT(area(changes.back()), area(window->bounds()) / 2) << what << " was painted whole";
    const auto whole = WindowPainter(window, kScale).paintSurface();
    // Any pixel that differs from a whole-window paint fails the step.
    EXPECT_TRUE(bytesOf(pictures.back()) == bytesOf(whole)) << what << ": a stale shadow pixel is left";
  }
}

TEST_F(PartialRepaintTest, APictureOnceHandedOverIsNeverWrittenAgain) {
  std::vector<std::vector<unsigned char>> handedOver;
  const auto refresher = ScreenRefresher::start(
      [this] { return shown; },
      [&](const ScreenRefresher::Frame& frame) {
        pictures.push_back(frame.picture);
        // Snapshots each picture's bytes at the moment it is handed over, for comparison after all
        // six steps.
        handedOver.push_back(bytesOf(frame.picture));
      },
      kScale);
  for (int step = 0; step < 6; ++step) {
    square->setFrame(CGRect::make(10 + step * 5, 10, 20, 20));
    time.loop().advance(kFrame);
  }
  ASSERT_EQ(pictures.size(), 6u);
  for (size_t at = 0; at < pictures.size(); ++at) {
    // Later frames must be painted into other surfaces, leaving every handed-over picture as it
    // was.
    EXPECT_TRUE(bytesOf(pictures[at]) == handedOver[at]) << "picture " << at << " was written after it was handed over";
    if (at > 0) {
      // Consecutive frames must not hand over the same picture.
      EXPECT_NE(pictures[at], pictures[at - 1]);
    }
  }
}

TEST_F(PartialRepaintTest, AChangeOutsideTheWindowMakesNoPicture) {
  // x = 400 lies beyond the window's 320-point width.
  const auto away = UIView::create(CGRect::make(400, 10, 20, 20));
  window->addSubview(away);
  const auto refresher = start(kScale);
  time.loop().advance(kFrame);
  away->setBackgroundColor(UIColor::colorWithRed(0, 0, 1, 1));
  time.loop().advance(kFrame);
  // Only the first picture: a change that falls entirely outside the window marks nothing to
  // repaint.
  EXPECT_EQ(pictures.size(), 1u);
}

}  // namespace

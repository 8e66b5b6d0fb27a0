/*
 * Checks how the window painter renders a view tree onto the fixture's white 100 x 100 window:
 * subviews past a non-clipping superview, group alpha, hidden views, corner radii, borders, scroll
 * offsets, a layer's own drawing, pattern backgrounds, shadows, leaving the tree untouched, and
 * refusing an oversized surface. Views are made with add() and pixels are read back by point
 * through WindowPicture, whose picture is two pixels per point. Tests that loop over cases remove
 * the view they made so the next case paints on a clear window.
 */
#include "platform/ui/render/WindowPainter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Bitmap.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/CGContext.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIWindow.h"
#include "support/WindowPicture.h"

namespace {

const UIColor kRed = UIColor::colorWithRed(1, 0, 0, 1);
const UIColor kBlue = UIColor::colorWithRed(0, 0, 1, 1);

bool isRed(const WindowPicture::Pixel& pixel) { return pixel.near(255, 0, 0); }
bool isWhite(const WindowPicture::Pixel& pixel) { return pixel.near(255, 255, 255); }

// A layer that fills a triangle over its left half, as a layer subclass draws for itself.
class WedgeLayer : public CALayer {
 public:
  // For a 40 x 40 frame the triangle has corners (0, 0), (20, 0) and (0, 40): point (2, 2) lies
  // inside it, (30, 30) outside.
  void drawInContext(CGContext& context) override {
    context.setFillColorWithColor(kBlue);
    context.moveToPoint(0, 0);
    context.addLineToPoint(frame().width() / 2, 0);
    context.addLineToPoint(0, frame().height());
    context.fillPath();
  }
};

// A white 100 x 100 window and views on it.
class WindowPainterTest : public ::testing::Test {
 protected:
  WindowPainterTest() { window->setBackgroundColor(UIColor::whiteColor()); }

  // A nullopt colour leaves the view without a background; with no parent the view goes straight
  // onto the window.
  std::shared_ptr<UIView> add(const CGRect& frame, std::optional<UIColor> color, UIView* parent = nullptr) {
    auto view = UIView::create(frame);
    view->setBackgroundColor(color);
    (parent ? *parent : static_cast<UIView&>(*window)).addSubview(view);
    return view;
  }

  std::shared_ptr<UIWindow> window = UIWindow::create(CGRect::make(0, 0, 100, 100));
};

// The child covers window points 10 to 50 while the box only covers 10 to 30: (20, 20) is inside
// both, (40, 40) only inside the child.
TEST_F(WindowPainterTest, SubviewsOutsideTheirSuperviewShowUnlessItClips) {
  for (const bool clips : {false, true}) {
    auto box = add(CGRect::make(10, 10, 20, 20), std::nullopt);
    box->setClipsToBounds(clips);
    add(CGRect::make(0, 0, 40, 40), kRed, box.get());
    const WindowPicture picture(window);
    EXPECT_TRUE(isRed(picture.at({20, 20}))) << "clips " << clips;
    EXPECT_EQ(isRed(picture.at({40, 40})), !clips) << "clips " << clips;
    box->removeFromSuperview();
  }
}

TEST_F(WindowPainterTest, AlphaFadesTheWholeSubtreeOnceAndHiddenViewsDrawNothing) {
  auto faded = add(CGRect::make(0, 0, 50, 50), kRed);
  // Half alpha over white: red stays 255 and green becomes 255 × 0.5 ≈ 128, so a pixel near (255,
  // 128, 128) is faded exactly once.
  faded->setAlpha(0.5);
  // A child over its parent, both red: the group fades once, so the overlap is no redder.
  add(CGRect::make(0, 0, 25, 25), kRed, faded.get());
  auto hidden = add(CGRect::make(50, 50, 50, 50), kRed);
  hidden->setHidden(true);
  const WindowPicture picture(window);
  // The overlap at (10, 10) matches the parent-only point (40, 40); fading each view on its own
  // would leave green near 64 there.
  EXPECT_TRUE(picture.at({10, 10}).near(255, 128, 128, 2));
  EXPECT_TRUE(picture.at({40, 40}).near(255, 128, 128, 2));
  EXPECT_TRUE(isWhite(picture.at({75, 75})));
}

TEST_F(WindowPainterTest, ACornerRadiusRoundsTheBackgroundAndClipsSubviewsOfAClippingView) {
  auto round = add(CGRect::make(0, 0, 40, 40), kRed);
  // A radius of half the 40-point side makes a circle: the corners at 1 and 39 fall outside, the
  // centre and the middle of the top edge inside.
  round->layer()->setCornerRadius(20);
  auto clipped = add(CGRect::make(50, 0, 40, 40), std::nullopt);
  clipped->layer()->setCornerRadius(20);
  clipped->setClipsToBounds(true);
  add(CGRect::make(0, 0, 40, 40), kRed, clipped.get());
  const WindowPicture picture(window);
  for (const CGFloat left : {0, 50}) {
    EXPECT_TRUE(isWhite(picture.at({left + 1, 1}))) << left;
    EXPECT_TRUE(isWhite(picture.at({left + 39, 39}))) << left;
    EXPECT_TRUE(isRed(picture.at({left + 20, 20}))) << left;
    EXPECT_TRUE(isRed(picture.at({left + 20, 1}))) << left;
  }
}

TEST_F(WindowPainterTest, ABorderLiesInsideTheEdgeOverTheSubviews) {
  auto framed = add(CGRect::make(10, 10, 40, 40), std::nullopt);
  // The border spans points 10 to 13 and 47 to 50 of the window; 48.5 falls in its right side and
  // 14 just inside it, on the red child.
  framed->layer()->setBorderWidth(3);
  framed->layer()->setBorderColor(kBlue);
  add(CGRect::make(0, 0, 40, 40), kRed, framed.get());
  const WindowPicture picture(window);
  EXPECT_TRUE(picture.at({11, 30}).near(0, 0, 255));
  EXPECT_TRUE(picture.at({48.5, 30}).near(0, 0, 255));
  EXPECT_TRUE(isRed(picture.at({14, 30})));
  EXPECT_TRUE(isWhite(picture.at({9, 30})));
}

TEST_F(WindowPainterTest, AScrollOffsetMovesTheSubviewsButNotTheViewsOwnBackground) {
  auto scroll = UIScrollView::create(CGRect::make(0, 20, 100, 40));
  scroll->setBackgroundColor(kBlue);
  scroll->setClipsToBounds(true);
  scroll->setContentSize({100, 200});
  window->addSubview(scroll);
  add(CGRect::make(0, 100, 100, 20), kRed, scroll.get());
  // The row sits at content y 100 to 120; with offset 90 it shows at window y 20 + 10 = 30 to 50,
  // so y 35 is red and y 55 is blue again.
  scroll->setContentOffset({0, 90});
  const WindowPicture picture(window);
  EXPECT_TRUE(picture.at({50, 22}).near(0, 0, 255)) << "above the row, the view's own background";
  EXPECT_TRUE(isRed(picture.at({50, 35})));
  EXPECT_TRUE(picture.at({50, 55}).near(0, 0, 255));
  // The scroll view ends at y 60, so at 65 the clipped content gives way to the window's white.
  EXPECT_TRUE(isWhite(picture.at({50, 65}))) << "clipped at the scroll view's edge";
}

TEST_F(WindowPainterTest, ALayersOwnDrawingAndAPatternBackgroundArePainted) {
  auto holder = add(CGRect::make(0, 0, 40, 40), std::nullopt);
  auto wedge = std::make_shared<WedgeLayer>();
  wedge->setFrame(CGRect::make(0, 0, 40, 40));
  holder->layer()->addSublayer(wedge);
  wedge->setNeedsDisplay();
  // A 2 x 2 pixel check at scale 1 tiles every 2 points.
  Bitmap check(2, 2, {255, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255});
  add(CGRect::make(50, 0, 40, 40), UIColor::colorWithPatternImage(UIImage::imageWithBitmap(check)));
  const WindowPicture picture(window);
  EXPECT_TRUE(picture.at({2, 2}).near(0, 0, 255));
  EXPECT_TRUE(isWhite(picture.at({30, 30})));
  EXPECT_TRUE(wedge->needsDisplay()) << "painting leaves the layer's marks alone";
  EXPECT_TRUE(isRed(picture.at({50.5, 0.5})));
  EXPECT_TRUE(isWhite(picture.at({51.5, 0.5})));
  EXPECT_TRUE(isRed(picture.at({53.5, 1.5})));
}

// A view 40 points square at (20, 20) whose shadow falls 10 points down, softened over 4 points.
TEST_F(WindowPainterTest, AShadowFallsSoftlyBelowTheShapeUnlessTheLayerClips) {
  const struct {
    const char* name;
    float opacity;
    bool clips;
    bool shadow;
  } cases[] = {{"cast", 1, false, true}, {"no opacity", 0, false, false}, {"clipping", 1, true, false}};
  for (const auto& [name, opacity, clips, shadow] : cases) {
    auto view = add(CGRect::make(20, 20, 40, 40), kRed);
    view->layer()->setShadowOpacity(opacity);
    view->layer()->setShadowOffset({0, 10});
    view->layer()->setShadowRadius(4);
    view->setClipsToBounds(clips);
    const WindowPicture picture(window);
    // The red view has green 0 and white has 255, so 255 minus green reads how dark the shadow
    // made a pixel.
    const auto darkness = [&picture](CGFloat y) { return 255 - picture.at({40, y}).green; };
    EXPECT_TRUE(isRed(picture.at({40, 40}))) << name << ": the view over its shadow";
    // y 64 lies inside the shadow's body but below the view's bottom at 60, so only there does the
    // shadow show.
    EXPECT_EQ(darkness(64) > 100, shadow) << name << ": under the middle of the edge";
    if (shadow) {
      EXPECT_GT(darkness(64), darkness(70)) << name << ": softer further out";
      EXPECT_GT(darkness(70), 0) << name;
    }
    // y 80 lies past the body's end at 70 and its 4-point softening, so nothing is drawn there in
    // any case.
    EXPECT_EQ(darkness(80), 0) << name << ": nothing past the softened edge";
    EXPECT_TRUE(isWhite(picture.at({40, 12}))) << name << ": nothing above";
    view->removeFromSuperview();
  }
}

TEST_F(WindowPainterTest, PaintingChangesNothingInTheTree) {
  auto view = add(CGRect::make(5, 5, 20, 20), kRed);
  view->setNeedsLayout();
  // Painting must not request another display, nor clear the layout mark set just above.
  const uint64_t generation = window->displayGeneration();
  const WindowPicture picture(window);
  EXPECT_EQ(window->displayGeneration(), generation);
  EXPECT_TRUE(view->needsLayout());
  // 200 x 200 pixels for a 100 x 100 window: the picture is painted at two pixels per point.
  EXPECT_EQ(picture.pixelWidth(), 200);
  EXPECT_EQ(picture.pixelHeight(), 200);
}

TEST_F(WindowPainterTest, AWindowPastTheLongestSideOfASurfaceGivesNoPicture) {
  // At two pixels per point the surface would be 40,000 pixels wide; both painting and writing a
  // PNG then fail, and the PNG call reports why.
  window->setFrame(CGRect::make(0, 0, 20000, 100));  // 40000 pixels wide
  const WindowPainter painter(window);
  EXPECT_EQ(painter.paintSurface(), nullptr);
  std::string error;
  EXPECT_FALSE(painter.writePng(::testing::TempDir() + "too-wide.png", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Bitmap.h"
#include "platform/ui/FixedWidthSegmentedControl.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/RefreshHeaderView.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UIProgressView.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/render/PaintedWindow.h"
#include "support/VirtualTime.h"

namespace {

const UIColor kRed = UIColor::colorWithRed(1, 0, 0, 1);
const UIColor kGreen = UIColor::colorWithRed(0, 1, 0, 1);
const UIColor kWhite = UIColor::whiteColor();

std::shared_ptr<UIImage> solidImage(size_t side, const UIColor& color) {
  Bitmap bitmap(side, side);
  const Pixel pixel = Pixel::of(color);
  std::vector<uint8_t> rgba;
  for (size_t index = 0; index < side * side; ++index) {
    rgba.insert(rgba.end(), {static_cast<uint8_t>(pixel.red), static_cast<uint8_t>(pixel.green),
                             static_cast<uint8_t>(pixel.blue), static_cast<uint8_t>(pixel.alpha)});
  }
  return UIImage::imageWithBitmap(Bitmap(side, side, std::move(rgba)));
}

// One control in a window of its own, painted on demand.
class ControlDrawingTest : public ::testing::Test {
 protected:
  template <class View>
  std::shared_ptr<View> place(std::shared_ptr<View> view, const CGRect& frame) {
    view->setFrame(frame);
    screen.window()->addSubview(view);
    view->layoutIfNeeded();
    return view;
  }

  VirtualTime time;
  PaintedWindow screen{{320, 200}};
};

TEST_F(ControlDrawingTest, ASwitchFillsItsTrackWithTheOnTintAndPutsTheKnobAtTheEndOfItsValue) {
  // The track spans x 10...61 and y 10...41; its middle row is y 25.
  auto control = place(UISwitch::create(), CGRect::make(10, 10, 51, 31));
  control->setOnTintColor(kRed);
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    control->setOn(on);
    screen.paint();
    const Pixel besideKnob = screen.at(on ? 16 : 55, 25);
    EXPECT_EQ(besideKnob.near(kRed), on) << besideKnob;
    EXPECT_TRUE(screen.at(on ? 45 : 26, 25).near(kWhite)) << "the knob";
  }
  EXPECT_TRUE(screen.at(5, 25).near(PaintedWindow::background())) << "nothing outside the track";
}

// The track is 2 points high across the slider's middle; the round thumb is 28 points wide, so
// its centre runs from x 14 to width - 14.
TEST_F(ControlDrawingTest, ASliderFillsItsTrackUpToTheThumbWithTheMinimumTint) {
  auto slider = place(UISlider::create(), CGRect::make(0, 50, 228, 40));
  slider->setMinimumTrackTintColor(kRed);
  slider->setMaximumTrackTintColor(kGreen);
  struct Case {
    float value;
    CGFloat thumbX;
  };
  for (const Case& test : {Case{0, 14}, Case{0.25f, 64}, Case{1, 214}, Case{7, 214}}) {
    SCOPED_TRACE(test.value);
    slider->setValue(test.value);
    screen.paint();
    EXPECT_TRUE(screen.at(test.thumbX, 70).near(kWhite)) << "thumb";
    if (test.thumbX - 16 > 0) {
      EXPECT_TRUE(screen.at(test.thumbX - 16, 70).near(kRed)) << screen.at(test.thumbX - 16, 70);
    }
    if (test.thumbX + 16 < 228) {
      EXPECT_TRUE(screen.at(test.thumbX + 16, 70).near(kGreen)) << screen.at(test.thumbX + 16, 70);
    }
    EXPECT_TRUE(screen.at(test.thumbX + 16, 66).near(PaintedWindow::background())) << "the track is thin";
  }
}

TEST_F(ControlDrawingTest, ASliderTurnedAQuarterDrawsItsTrackUpTheFrameFromTheMinimumAtTheBottom) {
  // Turned, then given an upright frame (x 100...130, y 20...125): its bounds are 105 x 30.
  auto turned = UISlider::create();
  turned->setTransform(CGAffineTransform::makeRotation(M_PI * 1.5));
  auto slider = place(turned, CGRect::make(100, 20, 30, 105));
  slider->setMinimumTrackTintColor(kRed);
  slider->setMaximumTrackTintColor(kGreen);
  slider->setValue(0.5f);
  screen.paint();
  // The thumb's centre runs from y 111 (0) up to y 34 (1).
  EXPECT_TRUE(screen.at(115, 72.5).near(kWhite)) << "thumb " << screen.at(115, 72.5);
  for (const CGFloat y : {90.0, 110.0, 124.0}) EXPECT_TRUE(screen.at(115, y).near(kRed)) << y << " " << screen.at(115, y);
  for (const CGFloat y : {21.0, 30.0, 55.0}) EXPECT_TRUE(screen.at(115, y).near(kGreen)) << y << " " << screen.at(115, y);
  EXPECT_TRUE(screen.at(119, 110).near(PaintedWindow::background())) << "the track is thin across";
  EXPECT_TRUE(screen.at(115, 127).near(PaintedWindow::background())) << "nothing past the frame";
}

TEST_F(ControlDrawingTest, ASliderDrawsTheThumbImageOfItsStateAndItsTrackImages) {
  auto slider = place(UISlider::create(), CGRect::make(0, 50, 228, 40));
  slider->setThumbImage(solidImage(10, kRed), UIControlStateNormal);
  slider->setMinimumTrackImage(solidImage(4, kGreen));
  slider->setValue(0.5f);
  screen.paint();
  // A 10-point thumb: its centre runs from 5 to 223, so 0.5 puts it at 114.
  EXPECT_TRUE(screen.at(114, 70).near(kRed));
  EXPECT_TRUE(screen.at(114, 63).near(PaintedWindow::background())) << "the image's own size, not the round thumb's";
  EXPECT_TRUE(screen.at(50, 70).near(kGreen)) << "the minimum track image";
  EXPECT_FALSE(screen.at(180, 70).near(kGreen)) << "the maximum track keeps its tint";
}

TEST_F(ControlDrawingTest, AProgressViewFillsThePartDoneWithTheProgressTintOverTheTrackTint) {
  auto bar = place(UIProgressView::create(), CGRect::make(0, 100, 200, 4));
  bar->setProgressTintColor(kRed);
  bar->setTrackTintColor(kGreen);
  for (const float progress : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(progress);
    bar->setProgress(progress);
    screen.paint();
    EXPECT_EQ(screen.at(1, 102).near(kRed), progress > 0);
    EXPECT_EQ(screen.at(90, 102).near(kRed), progress >= 0.5f);
    EXPECT_EQ(screen.at(199, 102).near(kGreen), progress < 1);
  }
}

// Dots 7 points wide, 16 apart, centred: three dots in a 100-point control sit at x 34, 50, 66.
TEST_F(ControlDrawingTest, APageControlDrawsTheCurrentDotInItsTintAndTheOthersInTheirs) {
  auto dots = place(UIPageControl::create(), CGRect::make(0, 100, 100, 20));
  dots->setNumberOfPages(3);
  dots->setCurrentPage(2);
  dots->setCurrentPageIndicatorTintColor(kRed);
  dots->setPageIndicatorTintColor(kGreen);
  screen.paint();
  EXPECT_TRUE(screen.at(34, 110).near(kGreen));
  EXPECT_TRUE(screen.at(50, 110).near(kGreen));
  EXPECT_TRUE(screen.at(66, 110).near(kRed));
  EXPECT_TRUE(screen.at(42, 110).near(PaintedWindow::background())) << "apart";

  dots->setNumberOfPages(1);
  dots->setHidesForSinglePage(true);
  screen.paint();
  EXPECT_TRUE(screen.at(50, 110).near(PaintedWindow::background())) << "a single page hidden";
}

// A list heading pins its dots to its right edge only: a control without a width of its own sat
// there 0 points wide and drew its dots centred on the edge, half of them past it.
TEST_F(ControlDrawingTest, APageControlPinnedToAnEdgeKeepsAllItsDotsInside) {
  auto heading = place(UIView::create(), CGRect::make(0, 100, 200, 25));
  auto dots = UIPageControl::create();
  dots->setTranslatesAutoresizingMaskIntoConstraints(false);
  dots->setCurrentPageIndicatorTintColor(kRed);
  dots->setPageIndicatorTintColor(kGreen);
  heading->addSubview(dots);
  heading->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("[dots]|", 0, {}, {{"dots", dots}}));
  heading->addConstraint(NSLayoutConstraint::constraintWithItem(
      dots, NSLayoutAttribute::CenterY, NSLayoutRelation::Equal, heading, NSLayoutAttribute::CenterY, 1, 0));
  heading->layoutIfNeeded();
  // The pages come with the list, after the heading was laid out.
  dots->setNumberOfPages(3);
  time.loop().runUntilIdle();
  screen.paint();
  // Three dots ending at the edge: centres at x 164.5, 180.5 and 196.5.
  EXPECT_TRUE(screen.at(164.5, 112.5).near(kRed));
  EXPECT_TRUE(screen.at(196.5, 112.5).near(kGreen));
  EXPECT_EQ(screen.count(CGRect::make(200, 100, 120, 25), kGreen), 0u) << "nothing past the edge";
}

TEST_F(ControlDrawingTest, APageControlWithoutTintsDrawsTheCurrentDotBrighterThanTheOthers) {
  auto dots = place(UIPageControl::create(), CGRect::make(0, 100, 100, 20));
  dots->setNumberOfPages(2);
  screen.paint();
  // Two dots at x 42 and 58.
  EXPECT_TRUE(screen.at(42, 110).near(kWhite));
  EXPECT_LT(screen.at(58, 110).brightness(), screen.at(42, 110).brightness());
  EXPECT_GT(screen.at(58, 110).brightness(), Pixel::of(PaintedWindow::background()).brightness());
}

TEST_F(ControlDrawingTest, ASegmentedControlFillsTheSelectedSegmentWithItsTint) {
  auto control = place(UISegmentedControl::create({"", "", ""}), CGRect::make(10, 10, 300, 29));
  control->setTintColor(kRed);
  control->setSelectedSegmentIndex(1);
  screen.paint();
  EXPECT_TRUE(screen.at(160, 24).near(kRed));
  EXPECT_TRUE(screen.at(60, 24).near(PaintedWindow::background()));
  EXPECT_TRUE(screen.at(260, 24).near(PaintedWindow::background()));
  EXPECT_TRUE(screen.at(210, 24).near(kRed)) << "the line between the last two";
  EXPECT_TRUE(screen.at(10.5, 24).near(kRed)) << "the outline";
  EXPECT_EQ(control->segmentAtIndex(0)->titleColorForState(UIControlStateNormal), kRed);

  control->setSelectedSegmentIndex(UISegmentedControl::kNoSegment);
  screen.paint();
  EXPECT_TRUE(screen.at(160, 24).near(PaintedWindow::background()));
}

// A white tint on a dark bar drew the selected title white on its white fill: it has to show what
// lies behind the control through the fill, whatever the tint.
TEST_F(ControlDrawingTest, TheSelectedSegmentsTitleIsCutOutOfItsFill) {
  for (const UIColor& tint : {kWhite, kRed}) {
    SCOPED_TRACE(Pixel::of(tint));
    auto control = place(UISegmentedControl::create({"缓存中", "已完成"}), CGRect::make(0, 10, 200, 29));
    control->setTintColor(tint);
    control->setSelectedSegmentIndex(0);
    control->layoutIfNeeded();
    screen.paint();
    const size_t selected = screen.count(CGRect::make(2, 12, 96, 25), PaintedWindow::background());
    const size_t other = screen.count(CGRect::make(102, 12, 96, 25), tint);
    EXPECT_GT(selected, 40u) << "the selected title shows the window through the fill";
    EXPECT_GT(other, 40u) << "the other title is drawn in the tint";
    EXPECT_TRUE(screen.at(10, 24).near(tint)) << "the fill around the title";
    control->removeFromSuperview();
  }
}

TEST_F(ControlDrawingTest, AFixedWidthSegmentedControlShowsItsIndicatorUnderTheSelectedSegment) {
  auto control = place(FixedWidthSegmentedControl::create(), CGRect::make(0, 0, 300, 40));
  control->setSegmentWidth(100);
  control->setSectionTitles({"", "", ""});
  control->setSelectionIndicatorColor(kRed);
  control->setSelectionIndicatorEdgeInsets({0, -20, 0, -20});
  control->setSelectedSegmentIndex(2);
  screen.paint();
  EXPECT_TRUE(screen.at(250, 38).near(kRed));
  EXPECT_TRUE(screen.at(50, 38).near(PaintedWindow::background()));
}

// A screen sets the attributes once and the titles later, when it knows them: the segments made
// then still draw in those attributes, not in a plain button's white.
TEST_F(ControlDrawingTest, AFixedWidthSegmentedControlDrawsTitlesMadeAfterTheirAttributesInThem) {
  auto control = place(FixedWidthSegmentedControl::create(), CGRect::make(0, 0, 300, 40));
  control->setTitleTextAttributes({kGreen, UIFont::boldSystemFontOfSize(20)});
  control->setSelectedTitleTextAttributes({kRed, UIFont::boldSystemFontOfSize(20)});
  control->setSectionTitles({"1-50", "51-100"});
  // Above the indicator bar.
  const CGRect first = CGRect::make(0, 0, 100, 34), second = CGRect::make(100, 0, 100, 34);
  for (const long selected : {0L, 1L}) {
    SCOPED_TRACE(selected);
    control->tapSegment(selected);
    screen.paint();
    EXPECT_GT(screen.count(selected == 0 ? first : second, kRed), 20u) << "the selected title";
    EXPECT_GT(screen.count(selected == 0 ? second : first, kGreen), 20u) << "the other title";
    EXPECT_EQ(screen.count(CGRect::make(0, 0, 200, 34), kWhite), 0u);
  }
}

TEST_F(ControlDrawingTest, ASpinnerDrawsItsSpokesOnlyWhileItSpins) {
  struct Case {
    UIActivityIndicatorViewStyle style;
    bool light;
  };
  for (const Case& test : {Case{UIActivityIndicatorViewStyle::White, true}, Case{UIActivityIndicatorViewStyle::WhiteLarge, true},
                           Case{UIActivityIndicatorViewStyle::Gray, false}}) {
    auto spinner = place(UIActivityIndicatorView::create(test.style), CGRect::make(100, 100, 40, 40));
    spinner->setHidesWhenStopped(false);
    screen.paint();
    const auto spokeAbove = [&] { return screen.at(120, 120 - spinner->intrinsicContentSize().height * 0.35); };
    EXPECT_TRUE(spokeAbove().near(PaintedWindow::background())) << "stopped";
    spinner->startAnimating();
    screen.paint();
    const Pixel spoke = spokeAbove();
    EXPECT_EQ(spoke.near(kWhite, 30), test.light) << spoke;
    EXPECT_FALSE(spoke.near(PaintedWindow::background(), 30)) << spoke;
    EXPECT_TRUE(screen.at(120, 120).near(PaintedWindow::background())) << "the hub is open";
    spinner->removeFromSuperview();
  }
}

TEST_F(ControlDrawingTest, ASearchBarDrawsAWhiteFieldOnItsBarTint) {
  auto bar = place(UISearchBar::create(), CGRect::make(0, 0, 320, 44));
  bar->setBarTintColor(kRed);
  bar->setPlaceholder("输入关键字");
  screen.paint();
  EXPECT_TRUE(screen.at(4, 22).near(kRed));
  EXPECT_TRUE(screen.at(300, 22).near(kWhite));
  EXPECT_LT(screen.at(14, 21).brightness(), Pixel::of(kWhite).brightness()) << "the magnifier's ring";

  bar->setShowsCancelButton(true);
  bar->layoutIfNeeded();
  screen.paint();
  // Within the field's height, above the cancel button's title.
  EXPECT_TRUE(screen.at(300, 10).near(kRed)) << "the field leaves the cancel button its room";
}

// The caret stands after the typed text while the bar is being edited, and nowhere otherwise; on an
// empty field it stands ahead of the placeholder, clear of its first glyph. The field's text starts
// at x 32: the field's inset of 8 and the magnifier's room of 24.
TEST_F(ControlDrawingTest, AnEditedSearchBarShowsItsCaretAfterTheTextOrAheadOfThePlaceholder) {
  auto bar = place(UISearchBar::create(), CGRect::make(0, 0, 320, 44));
  bar->setTintColor(kGreen);
  bar->setPlaceholder("输入关键字");
  // The caret's columns (their centres, half a point apart), or nothing.
  const auto caret = [&]() -> std::optional<std::pair<CGFloat, CGFloat>> {
    std::optional<std::pair<CGFloat, CGFloat>> columns;
    for (CGFloat x = 20.25; x < 300; x += 0.5) {
      if (screen.count(CGRect::make(x - 0.25, 20, 0.5, 4), kGreen) == 0) continue;
      columns = std::pair{columns ? columns->first : x, x};
    }
    return columns;
  };
  screen.paint();
  EXPECT_FALSE(caret()) << "no caret before editing";

  ASSERT_TRUE(bar->becomeFirstResponder());
  screen.paint();
  const auto empty = caret();
  ASSERT_TRUE(empty);
  EXPECT_LT(empty->second, 31.5) << "ahead of the field's text";
  EXPECT_GT(empty->first, 28) << "clear of the magnifier";
  // The placeholder's first ink: the first column right of the caret that shows anything but the field.
  CGFloat ink = 0;
  for (CGFloat x = empty->second + 0.5; x < 60 && ink == 0; x += 0.5) {
    const CGRect column = CGRect::make(x - 0.25, 15, 0.5, 14);
    if (screen.count(column, kWhite) + screen.count(column, kGreen) < 28) ink = x;
  }
  EXPECT_GE(ink, empty->second + 1) << "a gap between the caret and the placeholder's first glyph";

  bar->insertText("青石");
  screen.paint();
  const auto typed = caret();
  ASSERT_TRUE(typed);
  EXPECT_GT(typed->first, 32 + 20) << "after the two characters";

  bar->resignFirstResponder();
  screen.paint();
  EXPECT_FALSE(caret());
}

// The field is 28 points high whatever the bar's height, 8 points in from the left edge; the
// cancel title stands 8 points after the field and 8 before the bar's right edge.
TEST_F(ControlDrawingTest, ASearchBarKeepsItsMarginsAroundTheFieldAndTheCancelTitle) {
  auto bar = place(UISearchBar::create(), CGRect::make(0, 0, 320, 60));
  bar->setBarTintColor(kRed);
  bar->setShowsCancelButton(true);
  bar->cancelButton()->setTitle("取消", UIControlStateNormal);
  bar->cancelButton()->setTitleColor(kGreen, UIControlStateNormal);
  bar->layoutIfNeeded();
  screen.paint();
  EXPECT_TRUE(screen.at(100, 15).near(kRed)) << "above the field";
  EXPECT_TRUE(screen.at(100, 17).near(kWhite));
  EXPECT_TRUE(screen.at(100, 43).near(kWhite));
  EXPECT_TRUE(screen.at(100, 45).near(kRed)) << "below the field";
  EXPECT_TRUE(screen.at(7, 30).near(kRed));
  EXPECT_TRUE(screen.at(9, 30).near(kWhite));

  // Across the bar's middle: where the field ends, and where the title's strokes begin and end.
  CGFloat fieldEnd = 0, titleStart = 320, titleEnd = 0;
  for (CGFloat x = 0.25; x < 320; x += 0.5) {
    if (screen.at(x, 30).near(kWhite)) fieldEnd = x;
    if (screen.count(CGRect::make(x - 0.25, 0, 0.5, 60), kGreen) > 0) {
      titleStart = std::min(titleStart, x);
      titleEnd = x;
    }
  }
  // A glyph's strokes start a little inside its box.
  EXPECT_NEAR(titleStart - fieldEnd, 8, 2.5);
  EXPECT_NEAR(320 - titleEnd, 8, 2.5);
}

// Two sections of one row, each under a title.
class TitledSections : public UITableViewDataSource {
 public:
  long numberOfSectionsInTableView(UITableView&) override { return 2; }
  long numberOfRowsInSection(UITableView&, long) override { return 1; }
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath&) override {
    return UITableViewCell::create(UITableViewCellStyle::Default, "ROW");
  }
  std::optional<std::string> titleForHeaderInSection(UITableView&, long section) override {
    return section == 0 ? "设置" : "功能";
  }
};

// A section's title stands on a band across the table in the style's grey, 15 points in, never
// on the bare table at its left edge.
TEST_F(ControlDrawingTest, ASectionTitleStandsOnABandOfItsTablesStyle) {
  struct Case {
    UITableViewStyle style;
    UIColor band;
  };
  for (const Case& test :
       {Case{UITableViewStyle::Plain, UIColor::colorWithRed(247 / 255.0, 247 / 255.0, 247 / 255.0, 1)},
        Case{UITableViewStyle::Grouped, UIColor::colorWithRed(239 / 255.0, 239 / 255.0, 244 / 255.0, 1)}}) {
    SCOPED_TRACE(test.style == UITableViewStyle::Plain ? "plain" : "grouped");
    const auto rows = std::make_shared<TitledSections>();
    auto table = place(UITableView::create(CGRect{}, test.style), CGRect::make(0, 0, 320, 200));
    table->setBackgroundColor(kWhite);
    table->setDataSource(rows);
    table->reloadData();
    screen.paint();
    // The second title's band: 22 points under the first section's header and row.
    for (const CGFloat top : {0.0, 66.0}) {
      const CGRect band = CGRect::make(0, top, 320, UITableView::kDefaultSectionHeaderHeight);
      EXPECT_TRUE(screen.at(2, top + 11).near(test.band)) << screen.at(2, top + 11);
      EXPECT_TRUE(screen.at(300, top + 11).near(test.band));
      EXPECT_EQ(screen.count(CGRect::make(0, top, 15, band.height()), test.band), 15u * 22 * 4)
          << "no text before the inset";
      // Pixels, two to a point each way.
      EXPECT_GT(40u * 22 * 4 - screen.count(CGRect::make(15, top, 40, band.height()), test.band), 20u)
          << "the title's strokes";
    }
    table->removeFromSuperview();
  }
}

TEST_F(ControlDrawingTest, TheRefreshHeaderDrawsAnArrowAndASpinnerWhileRefreshing) {
  auto header = place(std::make_shared<RefreshHeaderView>(nullptr, ""), CGRect::make(0, 0, 320, RefreshHeaderView::kHeight));
  screen.paint();
  // The arrow's shaft runs down the middle; the spinner's hub there is open.
  EXPECT_FALSE(screen.at(160, 32).near(PaintedWindow::background()));
  header->beginRefreshing();
  screen.paint();
  EXPECT_TRUE(screen.at(160, 32).near(PaintedWindow::background()));
  EXPECT_FALSE(screen.at(160, 24).near(PaintedWindow::background()));
}

// A shown window paints again only when told: every setter of something drawn tells it.
TEST_F(ControlDrawingTest, EverySetterOfWhatIsDrawnTellsTheWindow) {
  auto toggle = place(UISwitch::create(), CGRect::make(0, 0, 51, 31));
  auto slider = place(UISlider::create(), CGRect::make(0, 0, 100, 30));
  auto bar = place(UIProgressView::create(), CGRect::make(0, 0, 100, 2));
  auto dots = place(UIPageControl::create(), CGRect::make(0, 0, 100, 20));
  auto segments = place(UISegmentedControl::create({"a", "b"}), CGRect::make(0, 0, 100, 29));
  auto search = place(UISearchBar::create(), CGRect::make(0, 0, 320, 44));
  auto spinner = place(UIActivityIndicatorView::create(UIActivityIndicatorViewStyle::Gray), CGRect::make(0, 0, 20, 20));
  auto hud = place(std::make_shared<ProgressHUD>(CGRect::make(0, 0, 320, 200)), CGRect::make(0, 0, 320, 200));
  auto header = place(std::make_shared<RefreshHeaderView>(nullptr, ""), CGRect::make(0, 0, 320, 64));
  const std::vector<std::pair<std::string, std::function<void()>>> setters{
      {"switch on", [&] { toggle->setOn(true); }},
      {"switch tint", [&] { toggle->setOnTintColor(kRed); }},
      {"switch disabled", [&] { toggle->setEnabled(false); }},
      {"slider value", [&] { slider->setValue(0.5f); }},
      {"slider highlighted", [&] { slider->setHighlighted(true); }},
      {"slider minimum tint", [&] { slider->setMinimumTrackTintColor(kRed); }},
      {"slider maximum tint", [&] { slider->setMaximumTrackTintColor(kRed); }},
      {"slider thumb", [&] { slider->setThumbImage(solidImage(2, kRed), UIControlStateNormal); }},
      {"slider minimum image", [&] { slider->setMinimumTrackImage(solidImage(2, kRed)); }},
      {"slider maximum image", [&] { slider->setMaximumTrackImage(solidImage(2, kRed)); }},
      {"progress", [&] { bar->setProgress(0.5f); }},
      {"progress tint", [&] { bar->setProgressTintColor(kRed); }},
      {"track tint", [&] { bar->setTrackTintColor(kRed); }},
      {"pages", [&] { dots->setNumberOfPages(3); }},
      {"page", [&] { dots->setCurrentPage(1); }},
      {"single page", [&] { dots->setHidesForSinglePage(true); }},
      {"current dot tint", [&] { dots->setCurrentPageIndicatorTintColor(kRed); }},
      {"dot tint", [&] { dots->setPageIndicatorTintColor(kRed); }},
      {"segment", [&] { segments->setSelectedSegmentIndex(1); }},
      {"segment tint", [&] { segments->setTintColor(kRed); }},
      {"bar tint", [&] { search->setBarTintColor(kRed); }},
      {"spinning", [&] { spinner->startAnimating(); }},
      {"hud text", [&] { hud->setLabelText("加载中"); }},
      {"hud mode", [&] { hud->setMode(ProgressHUDMode::Text); }},
      {"hud dim", [&] { hud->setDimBackground(true); }},
      {"refreshing", [&] { header->beginRefreshing(); }},
      {"refreshed", [&] { header->endRefreshing(); }},
  };
  for (const auto& [name, set] : setters) {
    const uint64_t before = screen.window()->displayGeneration();
    set();
    EXPECT_GT(screen.window()->displayGeneration(), before) << name;
  }
}

// Red cells of 50 by 30 points, as many as asked for.
class RedCells : public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
 public:
  long numberOfItemsInSection(UICollectionView&, long) override { return 4; }
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view,
                                                               const NSIndexPath& path) override {
    auto cell = view.dequeueReusableCellWithReuseIdentifier("CELL", path);
    cell->setBackgroundColor(kRed);
    return cell;
  }
  std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView&, const NSIndexPath&) override {
    return CGSize{50, 30};
  }
};

// A grid loaded while it had no height and sized to its content afterwards (an episode grid) drew
// no cells at all.
TEST_F(ControlDrawingTest, ACollectionViewGrownAfterItLoadedDrawsTheCellsNowInView) {
  const auto cells = std::make_shared<RedCells>();
  auto grid = place(UICollectionView::create({}, UICollectionViewFlowLayout::create()), CGRect::make(0, 0, 320, 0));
  grid->setDataSource(cells);
  grid->setDelegate(cells);
  grid->registerClassForCellWithReuseIdentifier("CELL");
  grid->reloadData();
  grid->setFrame(CGRect::make(0, 0, 320, grid->contentSize().height));
  time.loop().runUntilIdle();
  screen.paint();
  EXPECT_GT(screen.count(CGRect::make(0, 0, 320, 40), kRed), 1000u);
}

}  // namespace

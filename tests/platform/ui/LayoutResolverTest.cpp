/*
 * Checks that layoutIfNeeded turns the constraints added to a view into frames for its subviews.
 * The cases cover visual-format rows that use metrics, and a changed constant that only counts at
 * the next layout. They also cover an image view's intrinsic size and centre alignment, and frames
 * the app set that stay put. Further cases show a required constraint beating an optional one,
 * constraints to a scroll view's edges setting its content size, and inequality bounds holding an
 * intrinsic size in check.
 */
#include "platform/ui/LayoutResolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIView.h"

namespace {

// Makes a T with autoresizing-mask translation turned off, so the resolver places it by
// constraints alone. Views made by UIView::create with a frame keep that frame instead, as the
// "fixed" test shows.
template <class T = UIView>
std::shared_ptr<T> autoLayoutView() {
  auto view = std::make_shared<T>();
  view->setTranslatesAutoresizingMaskIntoConstraints(false);
  return view;
}

// A row 320 x 100: poster 60 x 80 at the left, the title beside it up to 30 from the right edge.
class LayoutResolverTest : public ::testing::Test {
 protected:
  // Horizontally the poster starts 15 from the left and is 60 wide, and the title follows at the
  // standard gap and ends 30 from the right. Vertically the poster is 10 + 80 + 10 = 100, which
  // matches the row. The title is pinned only at its top, so its height comes from its text.
  void SetUp() override {
    row->addSubview(poster);
    row->addSubview(title);
    const LayoutViews views{{"poster", poster}, {"title", title}};
    const LayoutMetrics metrics{{"l_space", 15}, {"r_space", 30}, {"v_space", 10}};
    // Kept in a member so a test can later pick out one of these constraints and change its
    // constant.
    horizontal = NSLayoutConstraint::constraintsWithVisualFormat("|-l_space-[poster(==60)]-[title]-r_space-|", 0,
                                                                 metrics, views);
    row->addConstraints(horizontal);
    row->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("V:|-v_space-[poster(==80)]-v_space-|",
                                                                        0, metrics, views));
    row->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("V:|-v_space-[title]", 0, metrics, views));
  }

  // The row has its own frame and is not placed by constraints; the first test checks that layout
  // leaves it at 320 x 100.
  std::shared_ptr<UIView> row = UIView::create(CGRect::make(0, 0, 320, 100));
  std::shared_ptr<UIView> poster = autoLayoutView();
  std::shared_ptr<UILabel> title = autoLayoutView<UILabel>();
  NSLayoutConstraints horizontal;
};

TEST_F(LayoutResolverTest, EdgesGapsAndSizesSettleTheFrames) {
  title->setText("Name");
  title->setFont(UIFont::systemFontOfSize(10));

  row->layoutIfNeeded();

  EXPECT_EQ(poster->frame(), CGRect::make(15, 10, 60, 80));
  // Title x is 15 + 60 + 8 (the standard gap between views) = 83, and its width is 320 - 30 - 83 =
  // 207. Its height is the label's intrinsic height, since nothing constrains its bottom.
  EXPECT_EQ(title->frame(), CGRect::make(83, 10, 320 - 30 - 83, title->intrinsicContentSize().height));
  EXPECT_EQ(row->frame(), CGRect::make(0, 0, 320, 100));
}

TEST_F(LayoutResolverTest, AKeptConstraintsNewConstantCountsAtTheNextLayout) {
  row->layoutIfNeeded();
  // Picks the poster's leading-to-superview constraint out of the horizontal set built in SetUp.
  const auto leading = *std::find_if(horizontal.begin(), horizontal.end(), [this](const auto& constraint) {
    return constraint->firstItem() == poster && constraint->firstAttribute() == NSLayoutAttribute::Leading;
  });

  leading->setConstant(40);
  // Setting the constant alone does not move the frame; the change waits for the next layout pass.
  EXPECT_EQ(poster->frame().minX(), 15);
  row->layoutIfNeeded();

  EXPECT_EQ(poster->frame().minX(), 40);
  // The title follows the poster: 40 + 60 + 8 = 108.
  EXPECT_EQ(title->frame().minX(), 108);
}

TEST(LayoutResolver, ImageViewsKeepTheirImagesSizeAndCentresAlign) {
  // Registers the image by name in a shared table, which is reset at the end of the test so no
  // other test sees it.
  UIImage::registerNamedImage("rating_gray", CGSize{62, 12});
  auto bar = UIView::create(CGRect::make(0, 0, 62, 20));
  auto stars = autoLayoutView<UIImageView>();
  stars->setImage(UIImage::imageNamed("rating_gray"));
  bar->addSubview(stars);
  bar->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("H:|[stars]", 0, {}, {{"stars", stars}}));
  bar->addConstraint(NSLayoutConstraint::constraintWithItem(stars, NSLayoutAttribute::CenterY, NSLayoutRelation::Equal,
                                                            bar, NSLayoutAttribute::CenterY, 1, 0));

  bar->layoutIfNeeded();

  // Size 62 x 12 comes from the image; y = (20 - 12) / 2 = 4 from the centre-Y constraint.
  EXPECT_EQ(stars->frame(), CGRect::make(0, 4, 62, 12));
  UIImage::resetNamedImages();
}

TEST(LayoutResolver, FramesSetByTheAppStayAndRequiredBeatsOptional) {
  auto parent = UIView::create(CGRect::make(0, 0, 100, 100));
  auto fixed = UIView::create(CGRect::make(5, 5, 10, 10));
  auto flexible = autoLayoutView();
  parent->addSubview(fixed);
  parent->addSubview(flexible);
  const LayoutViews views{{"fixed", fixed}, {"flexible", flexible}};
  auto optionalWidth = NSLayoutConstraint::constraintWithItem(flexible, NSLayoutAttribute::Width,
                                                              NSLayoutRelation::Equal, nullptr,
                                                              NSLayoutAttribute::NotAnAttribute, 1, 70);
  // Default-low priority, so the required width of 20 from the format below overrides this 70.
  optionalWidth->setPriority(UILayoutPriorityDefaultLow);
  parent->addConstraint(optionalWidth);
  parent->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("|-50-[fixed(==30)]-[flexible(==20)]", 0,
                                                                         {}, views));
  parent->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("V:[flexible(>=40)]", 0, {}, views));

  parent->layoutIfNeeded();

  EXPECT_EQ(fixed->frame(), CGRect::make(5, 5, 10, 10));
  // x = 23 is the fixed view's own maxX (5 + 10 = 15) plus the standard 8. The "|-50-" and "==30"
  // constraints on it do not move a frame the app set.
  EXPECT_EQ(flexible->frame(), CGRect::make(23, 0, 20, 0));
}

}  // namespace

namespace {

// A page in a scroll view: a fixed-width title over a wrapped text, pinned to the content's edges.
struct ScrollPage {
  ScrollPage() {
    pager->addSubview(title);
    pager->addSubview(text);
    title->setText("Title");
    // Zero lines and a 280 preferred width make the text wrap onto as many lines as it needs.
    text->setNumberOfLines(0);
    text->setPreferredMaxLayoutWidth(280);
    const LayoutViews views{{"title", title}, {"text", text}};
    pager->addConstraints(
        NSLayoutConstraint::constraintsWithVisualFormat("|-20-[title(==280)]-20-|", 0, {}, views));
    // "-|" leaves the standard 20 below the text to the content's bottom. The align options give
    // the text the title's left and right edges.
    pager->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(
        "V:|-20-[title]-2-[text]-|", NSLayoutFormatAlignAllLeading | NSLayoutFormatAlignAllTrailing, {}, views));
  }

  std::shared_ptr<UIScrollView> pager = UIScrollView::create(CGRect::make(0, 0, 320, 400));
  std::shared_ptr<UILabel> title = autoLayoutView<UILabel>();
  std::shared_ptr<UILabel> text = autoLayoutView<UILabel>();
};

}  // namespace

TEST(LayoutResolver, ConstraintsToAScrollViewsEdgesSetItsContentSizeNotItsFrame) {
  ScrollPage page;
  page.text->setText("short");
  page.pager->layoutIfNeeded();

  EXPECT_EQ(page.pager->frame(), CGRect::make(0, 0, 320, 400));
  EXPECT_EQ(page.text->frame().minX(), 20);
  EXPECT_EQ(page.text->frame().width(), 280) << "aligned to the title's edges";
  EXPECT_EQ(page.text->frame().minY(), page.title->frame().maxY() + 2);
  // Content width is 20 + 280 + 20 = 320, and its height ends 20 below the text.
  EXPECT_EQ(page.pager->contentSize(), (CGSize{320, page.text->frame().maxY() + 20}));

  // A longer text wraps over more lines, and the content grows with it.
  const CGFloat shortHeight = page.pager->contentSize().height;
  page.text->setText(std::string(400, 'x'));
  page.pager->layoutIfNeeded();
  EXPECT_GT(page.text->frame().height(), page.text->font().lineHeight() * 3);
  EXPECT_EQ(page.pager->contentSize().height, page.text->frame().maxY() + 20);
  EXPECT_GT(page.pager->contentSize().height, shortHeight);
}

// The 100-character text asks for more than 120 points wide, and "n" asks for less than 40.
TEST(LayoutResolver, AnIntrinsicSizeStaysWithinTheViewsFixedBounds) {
  auto row = UIView::create(CGRect::make(0, 0, 320, 44));
  auto wide = autoLayoutView<UILabel>();
  auto narrow = autoLayoutView<UILabel>();
  wide->setText(std::string(100, 'w'));
  narrow->setText("n");
  row->addSubview(wide);
  row->addSubview(narrow);
  const LayoutViews views{{"wide", wide}, {"narrow", narrow}};
  row->addConstraints(
      NSLayoutConstraint::constraintsWithVisualFormat("|-10-[wide(<=120)]-[narrow(>=40)]", 0, {}, views));
  row->layoutIfNeeded();

  // The <=120 bound caps the wide label's intrinsic width.
  EXPECT_EQ(wide->frame().width(), 120);
  // 10 + 120 + 8 = 138; the narrow label grows from its intrinsic width to the 40 its >=40 bound
  // requires.
  EXPECT_EQ(narrow->frame().minX(), 138);
  EXPECT_EQ(narrow->frame().width(), 40);
}

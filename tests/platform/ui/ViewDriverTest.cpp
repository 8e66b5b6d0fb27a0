/*
 * Tests ViewDriver, which taps, finds and dumps the views under a root. The fixture registers a
 * named image, builds a sheet holding a title label, a close button and an image view, and gives
 * the sheet a tap recogniser. A toast that takes no touches covers everything. Every tap handler
 * appends to taps, so each test compares the order in which taps arrived. TearDown clears the
 * named images so they do not carry into other tests.
 */
#include "platform/ui/ViewDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"

namespace {

// A sheet (with a dismiss recogniser) holding a title label, a close button and an image view;
// a toast that takes no touches lies over everything.
class ViewDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registered first so that the imageNamed lookups below, for both the button and the image
    // view, find it.
    UIImage::registerNamedImage("close", CGSize{20, 20});
    root->addSubview(sheet);
    sheet->addSubview(title);
    sheet->addSubview(close);
    sheet->addSubview(picture);
    root->addSubview(toast);
    title->setText("分享到");
    close->setFrame(CGRect::make(160, 0, 40, 40));
    close->setTitle("×", UIControlStateNormal);
    close->setImage(UIImage::imageNamed("close"), UIControlStateNormal);
    close->addTarget(UIControlEventTouchDown, [this](UIControl&) { taps.push_back("close down"); });
    close->addTarget(UIControlEventTouchUpInside, [this](UIControl&) { taps.push_back("close up"); });
    picture->setImage(UIImage::imageNamed("close"));
    // The toast covers the whole root. With interaction off, taps pass through it to the sheet.
    toast->setUserInteractionEnabled(false);
    auto recognizer = UITapGestureRecognizer::create([this](UITapGestureRecognizer& tapped) {
      EXPECT_EQ(tapped.view(), sheet);
      taps.push_back("sheet");
    });
    sheet->addGestureRecognizer(recognizer);
  }
  void TearDown() override { UIImage::resetNamedImages(); }

  std::shared_ptr<UIView> root = UIView::create(CGRect::make(0, 0, 320, 480));
  std::shared_ptr<UIView> sheet = UIView::create(CGRect::make(0, 280, 200, 200));
  std::shared_ptr<UILabel> title = UILabel::create(CGRect::make(0, 0, 150, 40));
  std::shared_ptr<UIButton> close = UIButton::buttonWithType(UIButtonType::Custom);
  std::shared_ptr<UIImageView> picture = UIImageView::create(CGRect::make(0, 50, 60, 60));
  std::shared_ptr<UIView> toast = UIView::create(CGRect::make(0, 0, 320, 480));
  ViewDriver driver{root};
  std::vector<std::string> taps;
};

TEST_F(ViewDriverTest, AControlTakesItsTapAloneAndOtherViewsPassItToTheAncestorsRecogniser) {
  ASSERT_TRUE(driver.tap(*close));
  // The button gets both touch-down and touch-up-inside, and the sheet's recogniser does not fire.
  EXPECT_EQ(taps, (std::vector<std::string>{"close down", "close up"}));

  taps.clear();
  ASSERT_TRUE(driver.tap(*title));
  ASSERT_TRUE(driver.tap(*picture));
  EXPECT_EQ(taps, (std::vector<std::string>{"sheet", "sheet"}));

  taps.clear();
  close->setEnabled(false);
  // A disabled button still counts as tapped, but the tap now goes to the sheet's recogniser
  // instead.
  ASSERT_TRUE(driver.tap(*close));
  EXPECT_EQ(taps, std::vector<std::string>{"sheet"});
}

TEST_F(ViewDriverTest, TapsOnHiddenOrEmptyPlacesReachNothing) {
  sheet->setHidden(true);
  // Under a hidden sheet the button cannot be reached, so tap returns false. (300,10) lies outside
  // the sheet, and the tap reaches nothing that takes it.
  EXPECT_FALSE(driver.tap(*close));
  EXPECT_FALSE(driver.tapAt({300, 10}));
  EXPECT_TRUE(taps.empty());
}

TEST_F(ViewDriverTest, FindsByClassTextAndTag) {
  picture->setTag(5);

  EXPECT_EQ(driver.find<UIButton>(), close);
  EXPECT_EQ(driver.findAll<UILabel>().size(), 1u);  // the button's own label is part of the button
  EXPECT_EQ(driver.findByText("分享到"), std::vector<std::shared_ptr<UIView>>{title});
  // The button is found by its title, not as its inner label.
  EXPECT_EQ(driver.findByText("×"), std::vector<std::shared_ptr<UIView>>{close});
  EXPECT_EQ(driver.findByTag(5), picture);
  // find<UIControl> also matches subclasses, so the button is found.
  EXPECT_EQ(driver.find<UIControl>(), close);
}

TEST_F(ViewDriverTest, FindsAButtonWithoutATitleAndAnImageViewByTheirImagesName) {
  using Views = std::vector<std::shared_ptr<UIView>>;
  // Only exact matches count. While the button has a title, only the image view matches its
  // image's name.
  EXPECT_EQ(driver.findByText("image=close"), Views{picture}) << "a titled button goes by its title";
  close->setTitle("", UIControlStateNormal);
  EXPECT_EQ(driver.findByText("image=close"), (Views{close, picture}));
  // The bare name, a prefix and an empty name all find nothing. Prefixes need findByLeadingText.
  for (const char* other : {"close", "image=clos", "image="}) EXPECT_TRUE(driver.findByText(other).empty()) << other;
  EXPECT_EQ(driver.findByLeadingText("image=clos"), (Views{close, picture}));
}

TEST_F(ViewDriverTest, TheTapReceiverIsNamedWithoutATap) {
  // The sheet starts at y 280. (180,300) is (180,20) in the sheet, inside close's 160 to 200 span,
  // and (20,300) falls on the title.
  EXPECT_EQ(driver.tapReceiverAt({180, 300}), close);
  EXPECT_EQ(driver.tapReceiverAt({20, 300}), sheet) << "the title label passes the tap to the sheet's recogniser";
  EXPECT_EQ(driver.tapReceiverAt({300, 10}), nullptr);
  EXPECT_TRUE(taps.empty());
}

TEST_F(ViewDriverTest, TheDumpShowsVisibleViewsWithWhatTheyShow) {
  close->setSelected(true);
  auto gone = UILabel::create();
  gone->setText("hidden");
  gone->setHidden(true);
  sheet->addSubview(gone);

  // Each level indents two more spaces. The hidden label is left out. The button shows its title,
  // its current image and its selected state.
  EXPECT_EQ(driver.dump(),
            "UIView\n"
            "  UIView\n"
            "    UILabel \"分享到\"\n"
            "    UIButton \"×\" image=" + close->currentImage()->description() + " [selected]\n"
            "    UIImageView image=" + picture->image()->description() + "\n"
            "  UIView\n");

  close->setEnabled(false);
  sheet->setAlpha(0);
  // With the sheet fully transparent, its whole subtree leaves the dump. The toast still shows
  // even though it takes no touches.
  EXPECT_EQ(driver.dump(), "UIView\n  UIView\n");
}

}  // namespace

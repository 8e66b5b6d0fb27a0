/*
 * Checks UIButton's per-state content, tap events and layout, each test on a fresh custom button
 * made by the fixture. Content set for the normal state stands in for any state that has none of
 * its own. The current* getters, the title label and the image view follow whatever state the
 * button is in. Taps go through touchUpInside, and closure targets log them into events in the
 * order they fire. Layout runs either at once with layoutIfNeeded or by idling a VirtualTime loop.
 */
#include "platform/ui/UIButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIImage.h"
#include "support/VirtualTime.h"

namespace {

class UIButtonTest : public ::testing::Test {
 protected:
  // Registering these 40x40 names lets imageNamed answer without any file on disk.
  void SetUp() override {
    UIImage::registerNamedImage("icon", CGSize{40, 40});
    UIImage::registerNamedImage("icon_hl", CGSize{40, 40});
  }
  // The name registry is shared by every test, so it is emptied to keep these names from reaching
  // other tests.
  void TearDown() override { UIImage::resetNamedImages(); }

  std::shared_ptr<UIButton> button = UIButton::buttonWithType(UIButtonType::Custom);
  std::vector<std::string> events;

  // Logs name each time any event in which fires. A target added for several events runs once per
  // event sent, and the sender must be this button.
  void record(UIControlEvents which, const std::string& name) {
    button->addTarget(which, [this, name](UIControl& sender) {
      EXPECT_EQ(&sender, button.get());
      events.push_back(name);
    });
  }
};

TEST_F(UIButtonTest, AStateWithoutItsOwnValueShowsTheNormalOne) {
  const auto white = UIColor::whiteColor();
  const auto faded = UIColor::colorWithRed(1, 1, 1, 0.2);
  button->setTitle("分享", UIControlStateNormal);
  button->setTitleColor(white, UIControlStateNormal);
  button->setTitleColor(faded, UIControlStateHighlighted);
  button->setImage(UIImage::imageNamed("icon"), UIControlStateNormal);
  button->setImage(UIImage::imageNamed("icon_hl"), UIControlStateHighlighted);

  // No highlighted title was set, so the normal one is answered. The colour set for highlighted
  // wins over the normal white, while selected, having none of its own, falls back to white.
  EXPECT_EQ(button->titleForState(UIControlStateHighlighted), "分享");
  EXPECT_EQ(button->titleColorForState(UIControlStateHighlighted), faded);
  EXPECT_EQ(button->titleColorForState(UIControlStateSelected), white);
  EXPECT_EQ(button->currentImage()->name(), "icon");
  // No background image exists in any state, so there is nothing to fall back to.
  EXPECT_EQ(button->backgroundImageForState(UIControlStateSelected), nullptr);

  // Changing the state pushes that state's values into the title label and image view at once.
  button->setHighlighted(true);
  EXPECT_EQ(button->currentImage()->name(), "icon_hl");
  EXPECT_EQ(button->currentTitleColor(), faded);
  EXPECT_EQ(button->titleLabel()->textColor(), faded);
  EXPECT_EQ(button->imageView()->image()->name(), "icon_hl");

  button->setHighlighted(false);
  button->setSelected(true);
  button->setTitle("已选", UIControlStateSelected);
  EXPECT_EQ(button->currentTitle(), "已选");
  EXPECT_EQ(button->titleLabel()->text(), "已选");
  // Clearing the selected title brings the normal title back while the button is still selected.
  button->setTitle(std::nullopt, UIControlStateSelected);
  EXPECT_EQ(button->currentTitle(), "分享");
}

TEST_F(UIButtonTest, ATapSendsTouchDownThenTouchUpInsideWhileEnabled) {
  record(UIControlEventTouchDown, "down");
  record(UIControlEventTouchUpInside, "up");
  record(UIControlEventTouchDown | UIControlEventTouchUpInside, "both");
  button->addTarget(UIControlEventTouchDown, [this](UIControl& sender) {
    EXPECT_TRUE(sender.isHighlighted());
    events.push_back("highlighted");
  });

  // TouchDown targets run in the order added, with the button highlighted, then the TouchUpInside
  // targets; the "both" target runs once for each event.
  button->touchUpInside();
  EXPECT_EQ(events, (std::vector<std::string>{"down", "both", "highlighted", "up", "both"}));
  EXPECT_FALSE(button->isHighlighted());

  events.clear();
  button->setEnabled(false);
  // A disabled button ignores the tap entirely.
  button->touchUpInside();
  EXPECT_TRUE(events.empty());
}

TEST_F(UIButtonTest, SettersFromCodeFireNothing) {
  // ~0u sets every event bit, so any event sent would be logged.
  record(~0u, "any");

  button->setSelected(true);
  button->setHighlighted(true);
  button->setEnabled(false);
  button->setTitle("x", UIControlStateNormal);

  EXPECT_TRUE(events.empty());
  button->setEnabled(true);
  // An explicit send does reach targets, even for an event a tap never sends.
  button->sendActionsForControlEvents(UIControlEventValueChanged);
  EXPECT_EQ(events, std::vector<std::string>{"any"});
}

TEST_F(UIButtonTest, BaseLayoutSizesTheImageAndCentresTheContent) {
  button->setFrame(CGRect::make(0, 0, 100, 60));
  button->setImage(UIImage::imageNamed("icon"), UIControlStateNormal);
  button->setTitle("ab", UIControlStateNormal);
  button->titleLabel()->setFont(UIFont::systemFontOfSize(10));

  // Example: if "ab" measures 20 wide, the 60-wide content starts at x 20, with the image spanning
  // 20 to 60 and the title 60 to 80, leaving 20 on each side.
  button->layoutIfNeeded();

  const CGRect image = button->imageView()->frame();
  const CGRect title = button->titleLabel()->frame();
  EXPECT_EQ(image.size, (CGSize{40, 40}));
  EXPECT_DOUBLE_EQ(title.minX(), image.maxX());
  EXPECT_DOUBLE_EQ(image.minX(), 100 - title.maxX());
  EXPECT_DOUBLE_EQ(title.midY(), 30);
  // The natural size is the two widths side by side, at the image's 40-point height.
  EXPECT_EQ(button->intrinsicContentSize(), (CGSize{image.width() + title.width(), 40}));
}

TEST_F(UIButtonTest, ContentGivenAfterTheButtonWasPlacedIsPlacedOnTheNextLayoutPass) {
  VirtualTime time;
  button->setFrame(CGRect::make(0, 0, 100, 60));
  button->layoutIfNeeded();

  button->setImage(UIImage::imageNamed("icon"), UIControlStateNormal);
  // Setting content on a placed button only marks it for layout; runUntilIdle runs the pending
  // pass.
  EXPECT_TRUE(button->needsLayout());
  time.loop().runUntilIdle();
  // The image alone is centred: x is (100 - 40) / 2 = 30 and y is (60 - 40) / 2 = 10.
  EXPECT_EQ(button->imageView()->frame(), CGRect::make(30, 10, 40, 40));

  button->setTitle("ab", UIControlStateNormal);
  time.loop().runUntilIdle();
  const CGRect image = button->imageView()->frame();
  const CGRect title = button->titleLabel()->frame();
  EXPECT_GT(title.width(), 0);
  EXPECT_DOUBLE_EQ(title.minX(), image.maxX()) << "side by side";
  EXPECT_DOUBLE_EQ(image.minX(), 100 - title.maxX()) << "centred together";

  // A colour changes no size: it asks for no layout.
  button->setTitleColor(UIColor::colorWithRed(1, 0, 0, 1), UIControlStateNormal);
  EXPECT_FALSE(button->needsLayout());
}

TEST_F(UIButtonTest, AnAttachedValueRidesAlong) {
  button->setAssociatedValue(std::vector<long>{0, 3});
  EXPECT_EQ(std::any_cast<std::vector<long>>(button->associatedValue()), (std::vector<long>{0, 3}));
  // A button of another type starts with an empty value.
  EXPECT_FALSE(UIButton::buttonWithType(UIButtonType::System)->associatedValue().has_value());
}

TEST(UIButtonDetailDisclosureTest, ShowsTheSystemGlyphUntilGivenContent) {
  auto button = UIButton::buttonWithType(UIButtonType::DetailDisclosure);
  // With no title or image, the type's glyph gives both the size and the dumped description; a
  // title replaces it.
  EXPECT_EQ(button->intrinsicContentSize(), UIButton::kDetailDisclosureSize);
  EXPECT_EQ(button->dumpDescription(), "(i)");
  button->setTitle("more", UIControlStateNormal);
  EXPECT_NE(button->intrinsicContentSize(), UIButton::kDetailDisclosureSize);
}

}  // namespace

/*
 * Checks ProgressHUD as the app's screens use it for toasts. showToast hides the previous toast,
 * adds a text-only HUD that removes itself on hide and ignores touches, shows it and schedules a
 * hide after 2 s. All timing runs on the virtual loop, so each advance fires exactly the timers
 * that fall due within it. The cases cover the replacement timing, hit-testing through a toast and
 * under a mask, and reshowing during a fade.
 */
#include "platform/ui/ProgressHUD.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/UIButton.h"
#include "platform/ui/ViewDriver.h"
#include "support/VirtualTime.h"

namespace {

// A screen with a button under where toasts appear, and the toast routine of the app's screens:
// the previous toast goes at once, the new one fades in and hides itself after 2 s.
class ProgressHUDTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen->addSubview(button);
    button->setTitle("播放", UIControlStateNormal);
    button->addTarget(UIControlEventTouchUpInside, [this](UIControl&) { ++taps; });
  }

  std::shared_ptr<ProgressHUD> showToast(const std::string& text) {
    // An immediate hide, so with removal on hide the old toast leaves its superview before the new
    // one is added.
    if (toast) toast->hide(false);
    toast = ProgressHUD::create(screen);
    toast->setMode(ProgressHUDMode::Text);
    toast->setRemoveFromSuperViewOnHide(true);
    // Touches pass through the toast to the button below, as the second test checks.
    toast->setUserInteractionEnabled(false);
    screen->addSubview(toast);
    toast->setLabelText(text);
    toast->show(true);
    toast->hideAfterDelay(true, 2.0);
    return toast;
  }

  VirtualTime time;
  std::shared_ptr<UIView> screen = UIView::create(CGRect::make(0, 0, 320, 568));
  std::shared_ptr<UIButton> button = UIButton::buttonWithType(UIButtonType::Custom);
  std::shared_ptr<ProgressHUD> toast;
  int taps = 0;
};

TEST_F(ProgressHUDTest, ASecondToastRemovesTheFirstAtOnceAndStaysItsFullTwoSeconds) {
  auto first = showToast("已添加");
  // The HUD fills the view it was created for.
  EXPECT_EQ(first->frame(), screen->bounds());
  time.loop().advance(1.5);
  auto second = showToast("已收藏");
  EXPECT_EQ(first->superview(), nullptr);
  EXPECT_EQ(ProgressHUD::allHUDsForView(*screen), (std::vector<std::shared_ptr<ProgressHUD>>{second}));

  // Now 2.1 s after the first toast appeared, so its 2 s hide has fired, and it must not have
  // hidden the second. The second appeared at 1.5 and is due at 3.5: still showing at 3.49, gone
  // at 3.5.
  time.loop().advance(0.6);  // the first toast's delayed hide falls due here
  EXPECT_TRUE(second->isShowing());
  time.loop().advance(1.39);
  EXPECT_TRUE(second->isShowing());
  time.loop().advance(0.01);
  EXPECT_FALSE(second->isShowing());
  // Hidden, but still in the view until the fade-out completes.
  EXPECT_EQ(second->superview(), screen) << "still fading out";
  time.loop().advance(ProgressHUD::kFadeDuration);
  EXPECT_EQ(second->superview(), nullptr);
}

TEST_F(ProgressHUDTest, AToastPassesTapsThroughAndAMaskBlocksThem) {
  button->setFrame(CGRect::make(100, 250, 120, 40));
  ViewDriver driver(screen);
  showToast("已添加");
  EXPECT_NE(driver.dump().find("ProgressHUD \"已添加\" [text]"), std::string::npos) << driver.dump();
  ASSERT_TRUE(driver.tap(*button));
  EXPECT_EQ(taps, 1);

  // Unlike the toast, this HUD is not told to ignore touches, so the tap does not reach the
  // button.
  auto mask = ProgressHUD::showHUDAddedTo(screen, true);
  mask->setDimBackground(true);
  driver.tap(*button);
  EXPECT_EQ(taps, 1);
  mask->hide(false);
  EXPECT_FALSE(mask->isShowing());
  EXPECT_EQ(mask->superview(), screen) << "removal on hide was not asked for";
}

TEST_F(ProgressHUDTest, ShowingAgainDuringTheFadeOutKeepsTheOverlay) {
  auto hud = showToast("loading");
  hud->hide(true);
  time.loop().advance(0.1);
  // Showing again during the fade-out keeps the HUD in the view although it was set to remove
  // itself on hide.
  hud->show(false);
  time.loop().advance(1.0);
  EXPECT_TRUE(hud->isShowing());
  EXPECT_EQ(hud->superview(), screen);
}

}  // namespace

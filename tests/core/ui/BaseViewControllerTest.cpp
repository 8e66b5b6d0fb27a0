/*
 * Tests BaseViewController through a ScreenHarness that puts the screen on display: segue senders,
 * toasts, the back button and bar button look, warning alerts and the share buttons. The fixture
 * shows a fresh BaseViewController before each TEST_F body runs. The segue test builds its own
 * harness, because its screen needs a storyboard attached before it is shown. Toast timing is
 * driven by advancing the harness clock by chosen amounts rather than by waiting.
 */
#include "core/ui/BaseViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/model/VideoHistory.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStoryboard.h"
#include "support/ScreenHarness.h"

namespace {

// Gives each TEST_F a BaseViewController that is already shown, so its view exists and can take
// subviews and toasts.
class BaseViewControllerTest : public ::testing::Test {
 protected:
  BaseViewControllerTest() { harness.show(screen); }

  ScreenHarness harness;
  std::shared_ptr<BaseViewController> screen = std::make_shared<BaseViewController>();
};

// A screen that notes the sender its prepare step got.
struct PreparingScreen : BaseViewController {
  // Every sender passed to prepareSegue, in call order, so the test can check both the order and
  // the variant alternative each one arrived as.
  std::vector<SegueSender> senders;
  void prepareSegue(UIStoryboardSegue& /*segue*/, const SegueSender& sender) override { senders.push_back(sender); }
};

// A typed sender comes back as the same shared_ptr inside the SegueSender variant. A plain
// std::string passed to performSegueWithIdentifier arrives as std::monostate, so the prepare step
// cannot tell it from having no sender at all.
TEST(BaseViewControllerSegueTest, PrepareSegueGetsTheTypedSenderBackAndAnUntypedOneAsNothing) {
  ScreenHarness harness;
  auto board = UIStoryboard::create("Main");
  // The scene factory and the push segue are registered before the screen is shown, so both segue
  // calls below can resolve "toNext".
  board->registerScene("Next", [] { return UIViewController::create(); });
  board->registerSegue("toNext", UIStoryboardSegueKind::Push, "Next");
  auto screen = std::make_shared<PreparingScreen>();
  screen->setStoryboard(board);
  harness.show(screen);

  const auto entry = std::make_shared<VideoHistory>();
  ASSERT_TRUE(screen->performSegue("toNext", entry));
  // Lets the first push's transition run out before the second segue starts.
  harness.advance(UIViewController::kTransitionDuration);
  ASSERT_TRUE(screen->performSegueWithIdentifier("toNext", std::string("untyped")));

  ASSERT_EQ(screen->senders.size(), 2u);
  // Compares pointers, so this passes only if the very object handed to performSegue reaches
  // prepareSegue.
  EXPECT_EQ(std::get<std::shared_ptr<VideoHistory>>(screen->senders[0]), entry);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(screen->senders[1]));
}

// Toast timeline: the first toast shows at 0 and the second at 1.5. At 2.1 the first toast's own
// two seconds are up, and the second must ignore that. At 3.49 the second toast is still within
// its own 2 seconds. At 3.5 plus the fade it is gone.
TEST_F(BaseViewControllerTest, ASecondToastTakesTheFirstAwayAtOnceAndStaysItsOwnTwoSeconds) {
  auto target = UIView::create(CGRect::make(0, 0, 100, 100));
  screen->view()->addSubview(target);
  screen->showHud("已添加", target);
  auto first = ProgressHUD::allHUDsForView(*target).at(0);
  // The toast takes the screen view's bounds even though it is added to a 100×100 subview.
  EXPECT_EQ(first->frame(), screen->view()->bounds()) << "sized to the screen, not to the view it is put in";
  EXPECT_EQ(first->labelText(), "已添加");

  harness.advance(1.5);
  screen->showHud("已收藏", target);
  // Replacement happens at once: the first toast is already detached, not left fading underneath
  // the new one.
  EXPECT_EQ(first->superview(), nullptr);
  auto second = ProgressHUD::allHUDsForView(*target).at(0);
  EXPECT_EQ(second->labelText(), "已收藏");

  harness.advance(0.6);  // the first toast's hide falls due here and must leave the second alone
  EXPECT_TRUE(second->isShowing());
  harness.advance(1.39);
  EXPECT_TRUE(second->isShowing());
  // The extra 0.01 brings the clock to exactly 3.5, two seconds after the second toast. The fade
  // duration is added on top because the toast only stops showing once its fade has finished.
  harness.advance(0.01 + ProgressHUD::kFadeDuration);
  EXPECT_FALSE(second->isShowing());
  // Once hidden, the toast is removed from the target's view tree, not merely made invisible.
  EXPECT_TRUE(ProgressHUD::allHUDsForView(*target).empty());
}

// A toast covering the whole screen must not swallow touches: a tap on a button underneath still
// fires its TouchUpInside handler.
TEST_F(BaseViewControllerTest, AToastLetsTapsThroughToTheScreen) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(CGRect::make(100, 250, 120, 40));
  button->setTitle("播放", UIControlStateNormal);
  int taps = 0;
  button->addTarget(UIControlEventTouchUpInside, [&taps](UIControl&) { ++taps; });
  screen->view()->addSubview(button);

  screen->showHud("已添加", screen->view());
  auto driver = harness.driver();
  // Checks first that the toast text really appears in the view dump, so the tap below is tested
  // with the toast on screen; the dump is printed if it is missing.
  ASSERT_NE(driver.dump().find("\"已添加\""), std::string::npos) << driver.dump();
  EXPECT_TRUE(driver.tap(*button));
  EXPECT_EQ(taps, 1);
}

// A screen pushed onto the harness's navigation controller gets a back button with no title. Its
// image is "nav_icon_back", stretchable with a 20-point left cap.
TEST_F(BaseViewControllerTest, APushedScreenShowsOnlyTheBackImage) {
  auto navigation = harness.navigation();
  ASSERT_TRUE(navigation->pushViewController(std::make_shared<BaseViewController>(), false));
  // Runs one turn of the loop so the push settles before the navigation bar is inspected.
  harness.time().loop().runOnce();

  const auto& back = navigation->navigationBar()->backButton();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->currentTitle(), std::nullopt);
  ASSERT_NE(back->currentImage(), nullptr);
  EXPECT_EQ(back->currentImage()->name(), "nav_icon_back");
  EXPECT_EQ(back->currentImage()->capInsets(), (UIEdgeInsets{0, 20, 0, 0}));

  // A freshly created bar button item already carries white 16-point system text in its normal
  // state.
  const auto looks = UIBarButtonItem::createWithTitle("完成")->titleTextAttributes(UIControlStateNormal);
  EXPECT_EQ(looks, (TextAttributes{UIColor::whiteColor(), UIFont::systemFontOfSize(16)}));
}

// showWarning produces a UIAlertView on the shared AlertStack. Its only button is the cancel
// button, with the given title, and it has no delegate, so dismissing it calls back nowhere.
TEST_F(BaseViewControllerTest, AWarningIsAnAlertWithOnlyItsCancelButton) {
  screen->showWarning("提示", "网络不可用", "确定");
  auto alert = std::dynamic_pointer_cast<UIAlertView>(AlertStack::shared().top());
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), "网络不可用");
  EXPECT_EQ(alert->numberOfButtons(), 1);
  EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "确定");
  EXPECT_EQ(alert->delegate(), nullptr);
}

// shareArray returns exactly two buttons in a fixed order. Each has grey (0.4) title text, a
// normal and a highlighted image named per service, and autoresizing-mask constraints turned off
// so that it can be placed with Auto Layout.
TEST_F(BaseViewControllerTest, TheShareButtonsAreWeChatFriendThenMoments) {
  struct Expected {
    const char* title;
    const char* normal;
    const char* highlighted;
  };
  const Expected expected[] = {{"微信好友", "share_wechat_normal", "share_wechat_highlighted"},
                               {"微信朋友圈", "share_pyq_normal", "share_pyq_highlighted"}};
  const auto buttons = BaseViewController::shareArray();
  ASSERT_EQ(buttons.size(), std::size(expected));
  for (size_t i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(expected[i].title);
    const auto& button = *buttons[i];
    EXPECT_EQ(button.titleForState(UIControlStateNormal), expected[i].title);
    EXPECT_EQ(button.titleColorForState(UIControlStateNormal), UIColor::colorWithRed(0.4, 0.4, 0.4, 1));
    EXPECT_EQ(button.imageForState(UIControlStateNormal)->name(), expected[i].normal);
    EXPECT_EQ(button.imageForState(UIControlStateHighlighted)->name(), expected[i].highlighted);
    EXPECT_FALSE(button.translatesAutoresizingMaskIntoConstraints());
  }

  // Without a highlighted image the highlighted state shows the normal one.
  const auto plain = BaseViewController::createShareButton("share_wechat_normal", std::nullopt, "微信好友");
  // Passing std::nullopt for the highlighted image makes createShareButton reuse the normal image
  // for the highlighted state.
  EXPECT_EQ(plain->imageForState(UIControlStateHighlighted)->name(), "share_wechat_normal");
}

}  // namespace

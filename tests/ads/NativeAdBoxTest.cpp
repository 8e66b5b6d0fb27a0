/*
 * Tests NativeAdBox, which keeps one CustomInterstitial as current and adds it over the root view
 * only once its delay (0.3 s here) is over and its mayPresent check still agrees. A later show
 * replaces a pending box, drop lets it go, and a current box that closes itself reports to the
 * owner's callback. Time moves only when a test advances the main RunLoop by hand.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ads/AdHandle.h"
#include "ads/CustomInterstitial.h"
#include "ads/NativeAdBox.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIViewController.h"
#include "support/AppSandbox.h"

namespace {

class NativeAdBoxTest : public ::testing::Test {
 protected:
  NativeAdBoxTest() { root->view()->setFrame(CGRect::make(0, 0, 320, 568)); }

  // A box with nothing drawn in it, shown over the root.
  std::shared_ptr<CustomInterstitial> show() {
    box->show(root, *handle, nullptr, CustomInterstitial::kGDT, [](CustomInterstitial&) {});
    return box->current();
  }
  bool onScreen(const std::shared_ptr<CustomInterstitial>& shown) const { return shown->superview() == root->view(); }

  AppSandbox sandbox;
  std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
  std::shared_ptr<AdHandle> handle = AdHandle::initWithConfig("native_test", 0);
  bool mayPresent = true;
  int closes = 0;
  // The arguments are the delay in seconds, the check made at the box's turn, and the owner's
  // close callback. The check reads mayPresent when called, so tests can change it after show; the
  // callback's calls are counted in closes.
  std::shared_ptr<NativeAdBox> box =
      std::make_shared<NativeAdBox>(0.3, [this] { return mayPresent; }, [this] { ++closes; });
};

TEST_F(NativeAdBoxTest, ABoxComesUpOnlyOnceItsDelayIsOver) {
  const auto shown = show();
  // 0.29 s is just short of the 0.3 s delay. The next 0.02 s crosses it.
  RunLoop::main().advance(0.29);
  EXPECT_FALSE(shown->superview());
  RunLoop::main().advance(0.02);
  EXPECT_TRUE(onScreen(shown));
}

TEST_F(NativeAdBoxTest, AReplacedBoxNeverComesUpAndItsSuccessorWaitsItsOwnDelay) {
  const auto first = show();
  // The second show at 0.2 s starts its own wait. At 0.4 s in total it is only 0.2 s old and still
  // hidden; at 0.6 s it is 0.4 s old and up, while the first box never appears.
  RunLoop::main().advance(0.2);
  const auto second = show();
  RunLoop::main().advance(0.2);
  EXPECT_FALSE(first->superview());
  EXPECT_FALSE(second->superview());
  RunLoop::main().advance(0.2);
  EXPECT_FALSE(first->superview());
  EXPECT_TRUE(onScreen(second));
  EXPECT_EQ(box->current(), second);
}

// A box dropped before its turn, or whose owner says no when its turn comes, never comes up.
TEST_F(NativeAdBoxTest, ABoxThatMayNotPresentAtItsTurnNeverComesUp) {
  struct Case {
    const char* name;
    bool drop;
    bool mayPresentAtTurn;
  };
  for (const auto& [name, drop, mayPresentAtTurn] : {Case{"dropped", true, true}, Case{"refused", false, false}}) {
    // The flag belongs to the fixture and carries over between cases, so it is set back before
    // each show.
    mayPresent = true;
    const auto shown = show();
    if (drop) box->drop();
    // The flag changes after show, so the refusal can only come from the check made when the delay
    // ends.
    mayPresent = mayPresentAtTurn;
    RunLoop::main().advance(1);
    EXPECT_FALSE(shown->superview()) << name;
  }
}

TEST_F(NativeAdBoxTest, TheCurrentBoxClosingItselfIsLetGoAndTheOwnerHearsItOnce) {
  const auto shown = show();
  // Exactly 0.3 s is enough for the box to come up.
  RunLoop::main().advance(0.3);
  ASSERT_TRUE(onScreen(shown));
  shown->btn_close()->sendActionsForControlEvents(UIControlEventTouchUpInside);
  EXPECT_FALSE(box->current());
  EXPECT_EQ(closes, 1);

  // A dropped box no longer calls back: its close is not the owner's.
  const auto dropped = show();
  box->drop();
  dropped->closeInterstitial();
  EXPECT_EQ(closes, 1);
}

}  // namespace

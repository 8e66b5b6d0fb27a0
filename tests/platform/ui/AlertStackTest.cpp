/*
 * Checks how alerts and action sheets number their buttons, and how the shared AlertStack handles
 * shown alerts and sheets. The newest shown alert or sheet takes each answer, given by button
 * title or by index. It reports the answer to its delegate and leaves the stack. RecordingDelegate
 * writes each answer as "title:button" so the order of answers across both kinds can be compared.
 * The fixture resets the shared stack after each test, because the stack outlives the test and
 * would carry shown alerts into the next one.
 */
#include "platform/ui/AlertStack.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIView.h"

namespace {

// Implements both delegate interfaces, so alerts and sheets append to one list and their relative
// order shows.
class RecordingDelegate : public UIAlertViewDelegate, public UIActionSheetDelegate {
 public:
  void alertViewClickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) override {
    answers.push_back(alertView.title() + ":" + alertView.buttonTitleAtIndex(buttonIndex));
  }
  void actionSheetDidDismissWithButtonIndex(UIActionSheet& actionSheet, long buttonIndex) override {
    answers.push_back(actionSheet.title() + ":" + actionSheet.buttonTitleAtIndex(buttonIndex));
  }
  std::vector<std::string> answers;
};

class AlertStackTest : public ::testing::Test {
 protected:
  void TearDown() override { AlertStack::shared().reset(); }
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST(AlertButtonsTest, CancelIsIndexZeroWhenGivenAndOthersFollowInOrder) {
  struct Case {
    std::optional<std::string> cancel;
    std::vector<std::string> others;
    long cancelIndex;
    std::vector<std::string> titles;
  };
  // Each case gives the cancel title if any, the other titles, the expected cancel index and all
  // titles in order. Without a cancel title the index is -1 and the others start at 0.
  const std::vector<Case> cases = {
      {"退出", {"继续播放"}, 0, {"退出", "继续播放"}},
      {std::nullopt, {"确定", "取消"}, -1, {"确定", "取消"}},
      {"取消", {}, 0, {"取消"}},
  };
  for (const auto& c : cases) {
    auto alert = UIAlertView::create("提示", "", {}, c.cancel, c.others);
    EXPECT_EQ(alert->cancelButtonIndex(), c.cancelIndex);
    // The returned index is the count of buttons before the new one: 2, 2 and 1 for the three
    // cases.
    EXPECT_EQ(alert->addButtonWithTitle("added"), static_cast<long>(c.titles.size()));
    auto expected = c.titles;
    expected.push_back("added");
    EXPECT_EQ(alert->buttons().titles(), expected);
    // An index past the end yields an empty title rather than failing.
    EXPECT_EQ(alert->buttonTitleAtIndex(99), "");
  }
}

TEST_F(AlertStackTest, TheNewestAlertAnswersFirstAndTheOneBelowAfterIt) {
  auto first = UIAlertView::create("first", "", delegate, "取消", {"a"});
  auto second = UIAlertView::create("second", "", delegate, "取消", {"b"});
  first->show();
  second->show();
  second->show();  // a second show while shown adds nothing
  ASSERT_EQ(AlertStack::shared().visibleAlerts().size(), 2u);

  // A title answers only the topmost alert: second has "b", so it is answered and removed, and
  // first is on top again.
  ASSERT_TRUE(AlertStack::shared().answer("b"));
  EXPECT_FALSE(second->isVisible());
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(AlertStack::shared().answer("b")) << "the first alert has no such button";
  // Index 0 is first's cancel button, so the delegate records its cancel title.
  ASSERT_TRUE(AlertStack::shared().answer(0));
  EXPECT_EQ(delegate->answers, (std::vector<std::string>{"second:b", "first:取消"}));
  EXPECT_FALSE(AlertStack::shared().answer(0)) << "nothing left to answer";
}

TEST_F(AlertStackTest, AShownAlertLivesWithoutOwnersAndItsDelegateIsNotKeptAlive) {
  std::weak_ptr<UIAlertView> weakAlert;
  std::weak_ptr<RecordingDelegate> weakDelegate = delegate;
  {
    auto alert = UIAlertView::create("notice", "网络异常", delegate, "确定");
    weakAlert = alert;
    alert->show();
  }
  // The stack keeps the shown alert alive after the last outside owner left the block.
  ASSERT_FALSE(weakAlert.expired());
  delegate.reset();
  // The alert does not keep its delegate alive: dropping the fixture's pointer frees it while the
  // alert is still shown.
  EXPECT_TRUE(weakDelegate.expired());
  EXPECT_TRUE(AlertStack::shared().answer(0)) << "an alert whose delegate is gone still goes away";
  // Answering removed the alert from the stack, its last owner, so it is freed.
  EXPECT_TRUE(weakAlert.expired());
}

TEST_F(AlertStackTest, AnAnswerThatShowsANewAlertLeavesItOnTop) {
  class Chaining : public UIAlertViewDelegate {
   public:
    // Shows a new alert from inside the answer; removing the answered alert must leave this one
    // rather than pop whatever is on top.
    void alertViewClickedButtonAtIndex(UIAlertView&, long) override { UIAlertView::create("next", "", {}, "好")->show(); }
  };
  auto chaining = std::make_shared<Chaining>();
  UIAlertView::create("first", "", chaining, "好")->show();
  ASSERT_TRUE(AlertStack::shared().answer(0));
  ASSERT_EQ(AlertStack::shared().visibleAlerts().size(), 1u);
  EXPECT_EQ(AlertStack::shared().visibleAlerts().front()->title(), "next");
}

TEST_F(AlertStackTest, AnActionSheetAnswersByTitleWithItsDestructiveMarkSetLater) {
  // The sheet's title is empty, so its recorded answer starts with the colon.
  auto sheet = UIActionSheet::create("", delegate, "取消");
  const long remove = sheet->addButtonWithTitle("删除");
  sheet->addButtonWithTitle("移到已完成");
  // Marked after adding; the cancel button is 0, so the added button is 1.
  sheet->setDestructiveButtonIndex(remove);
  auto host = UIView::create();
  sheet->showInView(host);
  // Shown after the sheet, so it is on top and takes the first answer.
  UIAlertView::create("alert", "", delegate, "好")->show();
  ASSERT_EQ(AlertStack::shared().visibleActionSheets().size(), 1u);
  EXPECT_EQ(sheet->shownInView(), host);

  ASSERT_TRUE(AlertStack::shared().answer("好"));
  ASSERT_TRUE(AlertStack::shared().answer("移到已完成"));
  EXPECT_EQ(sheet->destructiveButtonIndex(), 1);
  EXPECT_EQ(delegate->answers, (std::vector<std::string>{"alert:好", ":移到已完成"}));
}

}  // namespace

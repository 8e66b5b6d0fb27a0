/*
 * Tests for the window's single first responder. The fixture puts two KeyInputViews inside a plain
 * panel inside a window. KeyInputView writes "resign" to its log only when it gives up being first
 * responder. The tests check four things: a new responder makes the old one resign, only a view
 * that can take keys and sits in a window can become first responder, a refusal to resign blocks
 * the change, and removing an ancestor resigns the responder without restoring it later.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/KeyInputView.h"
#include "platform/ui/UIWindow.h"

namespace {

using Log = std::vector<std::string>;

class FirstResponderTest : public ::testing::Test {
 protected:
  // The views are created in the fields below, so each test starts from a fresh tree with no first
  // responder.
  void SetUp() override {
    window->addSubview(panel);
    panel->addSubview(name);
    panel->addSubview(search);
  }

  std::shared_ptr<UIWindow> window = UIWindow::create(CGRect::make(0, 0, 320, 480));
  std::shared_ptr<UIView> panel = UIView::create(CGRect::make(0, 0, 320, 200));
  std::shared_ptr<KeyInputView> name = std::make_shared<KeyInputView>(CGRect::make(0, 0, 320, 40));
  std::shared_ptr<KeyInputView> search = std::make_shared<KeyInputView>(CGRect::make(0, 50, 320, 40));
};

TEST_F(FirstResponderTest, TheWindowHasOneFirstResponderAndTheOldOneResignsForTheNew) {
  EXPECT_EQ(window->firstResponder(), nullptr);
  ASSERT_TRUE(name->becomeFirstResponder());
  EXPECT_TRUE(name->isFirstResponder());
  EXPECT_EQ(window->firstResponder(), name);
  EXPECT_EQ(name->window(), window);

  ASSERT_TRUE(search->becomeFirstResponder());
  EXPECT_FALSE(name->isFirstResponder());
  EXPECT_EQ(window->firstResponder(), search);
  // Exactly one "resign" shows that the switch asked the old responder to give up, rather than
  // just overwriting it.
  EXPECT_EQ(name->log, Log{"resign"});

  EXPECT_TRUE(search->resignFirstResponder());
  EXPECT_EQ(window->firstResponder(), nullptr);
  // name is no longer first responder, so its resignFirstResponder writes nothing, and the log
  // keeps the single entry.
  EXPECT_TRUE(name->resignFirstResponder()) << "resigning when not first responder is harmless";
  EXPECT_EQ(name->log, Log{"resign"});
}

TEST_F(FirstResponderTest, OnlyAViewThatCanAndSitsInAWindowBecomesIt) {
  EXPECT_FALSE(panel->becomeFirstResponder()) << "a plain view takes no keys";
  auto loose = std::make_shared<KeyInputView>(CGRect::make(0, 0, 10, 10));
  EXPECT_FALSE(loose->becomeFirstResponder());
  EXPECT_EQ(loose->window(), nullptr);
  EXPECT_EQ(window->firstResponder(), nullptr);
}

TEST_F(FirstResponderTest, ARefusalToResignKeepsTheFirstResponder) {
  ASSERT_TRUE(name->becomeFirstResponder());
  name->refusesToResign = true;
  // name's resignFirstResponder returns false here, so search's attempt fails and the window keeps
  // name.
  EXPECT_FALSE(search->becomeFirstResponder());
  EXPECT_EQ(window->firstResponder(), name);
}

TEST_F(FirstResponderTest, LeavingTheWindowResignsAndComingBackDoesNotRestoreIt) {
  ASSERT_TRUE(search->becomeFirstResponder());
  // search is removed only through its parent, which is enough to make it resign.
  panel->removeFromSuperview();
  EXPECT_EQ(search->log, Log{"resign"});
  EXPECT_EQ(window->firstResponder(), nullptr);

  // Adding the panel back puts search into the window again, but it does not regain first
  // responder.
  window->addSubview(panel);
  EXPECT_FALSE(search->isFirstResponder());
}

}  // namespace

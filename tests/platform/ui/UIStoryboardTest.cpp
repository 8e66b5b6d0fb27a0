/*
 * Tests a named storyboard that builds scenes from registered factories and performs push and
 * modal segues from a source screen inside a navigation controller. Setup registers two scenes and
 * one segue of each kind, then adds the board to a global registry under its name. It also gives
 * the source the board and puts the navigation controller on screen. TearDown clears the registry
 * so no test sees another's board. Performing a segue builds a fresh destination, calls
 * prepareForSegue on the source with the sender, then pushes or presents it.
 */
#include <gtest/gtest.h>

#include "platform/ui/RecordingController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStoryboard.h"
#include "support/LogCapture.h"
#include "support/VirtualTime.h"

namespace {

// A source screen that notes what its prepare step saw.
struct Source : UIViewController {
  std::string identifier;
  // Starts true, so a false reading proves prepare ran before the destination's view was loaded.
  bool destinationLoaded = true;
  std::any sender;
  std::shared_ptr<UIViewController> destination;
  void prepareForSegue(UIStoryboardSegue& segue, const std::any& segueSender) override {
    identifier = segue.identifier();
    destination = segue.destinationViewController();
    destinationLoaded = destination->isViewLoaded();
    sender = segueSender;
    // Set during prepare, which runs before the push, so the push can still act on it.
    destination->setHidesBottomBarWhenPushed(true);
  }
};

class UIStoryboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board->registerScene("DetailView", [] { return UIViewController::create(); });
    board->registerScene("Web", [] { return UINavigationController::create(UIViewController::create()); });
    board->registerSegue("toDetail", UIStoryboardSegueKind::Push, "DetailView");
    board->registerSegue("toWeb", UIStoryboardSegueKind::Modal, "Web");
    UIStoryboard::registerStoryboard(board);
    source->setStoryboard(board);
    putOnScreen(*navigation);
  }
  void TearDown() override { UIStoryboard::resetRegistry(); }

  VirtualTime time;
  std::shared_ptr<UIStoryboard> board = UIStoryboard::create("Main");
  std::shared_ptr<Source> source = std::make_shared<Source>();
  std::shared_ptr<UINavigationController> navigation = UINavigationController::create(source);
};

TEST_F(UIStoryboardTest, ScenesAreNewEachTimeWithTheirViewNotLoaded) {
  const auto main = UIStoryboard::storyboardWithName("Main");
  ASSERT_EQ(main, board);
  const auto first = main->instantiateViewControllerWithIdentifier("DetailView");
  const auto second = main->instantiateViewControllerWithIdentifier("DetailView");
  ASSERT_TRUE(first && second);
  // Each instantiation calls the factory again, so the two pointers differ.
  EXPECT_NE(first, second);
  EXPECT_FALSE(first->isViewLoaded());
  EXPECT_EQ(first->storyboard(), board);

  LogCapture console;
  EXPECT_FALSE(main->instantiateViewControllerWithIdentifier("Nowhere"));
  EXPECT_FALSE(UIStoryboard::storyboardWithName("Other"));
  // One log line comes from the unknown scene and one from the unknown storyboard name.
  EXPECT_EQ(console.lines().size(), 2u);
}

TEST_F(UIStoryboardTest, PushSeguePreparesOnTheSourceBeforeThePush) {
  // The sender travels as std::any and comes back in prepare unchanged, so the any_cast to
  // std::string below must match the type passed here.
  ASSERT_TRUE(source->performSegueWithIdentifier("toDetail", std::string("row 3")));

  EXPECT_EQ(source->identifier, "toDetail");
  EXPECT_FALSE(source->destinationLoaded);
  EXPECT_EQ(std::any_cast<std::string>(source->sender), "row 3");
  EXPECT_EQ(navigation->topViewController(), source->destination);
  ASSERT_EQ(board->performedSegues().size(), 1u);
  // The record holds the destination weakly, so lock() yields it only while something else owns
  // it; here the navigation stack does.
  EXPECT_EQ(board->performedSegues()[0].destination.lock(), source->destination);
}

TEST_F(UIStoryboardTest, ModalSeguePresentsANavigationControllerWithItsTop) {
  ASSERT_TRUE(source->performSegueWithIdentifier("toWeb"));

  // For the "Web" scene, the destination handed to prepare is the navigation controller itself,
  // not its top screen.
  const auto web = std::dynamic_pointer_cast<UINavigationController>(source->destination);
  ASSERT_TRUE(web);
  EXPECT_TRUE(web->topViewController());
  EXPECT_EQ(navigation->presentedViewController(), web);
  // A screen made in code finds the storyboard through its containers.
  EXPECT_EQ(web->topViewController()->storyboard(), board);
}

TEST_F(UIStoryboardTest, UnknownSegueIsRefusedWithALogLine) {
  LogCapture console;
  EXPECT_FALSE(source->performSegueWithIdentifier("toNowhere"));
  EXPECT_TRUE(console.contains("has no segue with identifier 'toNowhere'"));
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
  // Prepare never ran, so the identifier keeps its empty default.
  EXPECT_TRUE(source->identifier.empty()) << "no prepare step for a segue that does not exist";
}

}  // namespace

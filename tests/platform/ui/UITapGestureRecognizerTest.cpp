/*
 * Checks that a tap recogniser calls every member-function target added to it, in the order they
 * were added, and that it holds its receiver only weakly. The fixture makes a recogniser with one
 * target, adds a second, and attaches it to a view tagged 3. tap() fires the view's first
 * recogniser directly, so no touch handling is involved.
 */
#include "platform/ui/UITapGestureRecognizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIView.h"

namespace {

// A screen that receives a recogniser's taps and logs them to a list that outlives it.
struct Screen {
  explicit Screen(std::vector<std::string>& sink) : log(sink) {}
  void tapped() { log.push_back("tapped"); }
  // Reads the tag through the recogniser's view, so the log shows which view the tap came from.
  void tappedOn(UITapGestureRecognizer& recognizer) { log.push_back("on " + std::to_string(recognizer.view()->tag())); }

  std::vector<std::string>& log;
};

class UITapGestureRecognizerTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view->setTag(3);
    auto recognizer = UITapGestureRecognizer::create(screen, &Screen::tappedOn);
    recognizer->addTarget(screen, &Screen::tapped);
    view->addGestureRecognizer(recognizer);
  }

  void tap() { view->gestureRecognizers().front()->recognize(); }

  std::vector<std::string> log;
  std::shared_ptr<Screen> screen = std::make_shared<Screen>(log);
  std::shared_ptr<UIView> view = UIView::create();
};

TEST_F(UITapGestureRecognizerTargetTest, TheReceiversMembersRunWhileItLives) {
  tap();

  EXPECT_EQ(log, (std::vector<std::string>{"on 3", "tapped"}));
}

TEST_F(UITapGestureRecognizerTargetTest, OnceTheReceiverIsGoneNothingRunsAndTheRecogniserKeptNothingAlive) {
  std::weak_ptr<Screen> weak = screen;
  screen.reset();

  // Resetting the fixture's only strong pointer frees the screen, which shows that neither the
  // recogniser nor the view kept it alive.
  EXPECT_TRUE(weak.expired());
  tap();
  EXPECT_TRUE(log.empty());
}

}  // namespace

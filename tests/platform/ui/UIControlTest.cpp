/*
 * Checks that UIControl calls members and callbacks on a receiver held through a shared_ptr, and
 * holds that receiver only weakly. The fixture gives the control tag 7 and three targets on one
 * Screen. The Screen's log refers to the fixture's log, so entries survive the Screen.
 */
#include "platform/ui/UIControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A screen that receives a control's actions and logs them to a list that outlives it.
struct Screen {
  explicit Screen(std::vector<std::string>& sink) : log(sink) {}
  void tapped() { log.push_back("tapped"); }
  void tappedBy(UIControl& sender) { log.push_back("tapped by " + std::to_string(sender.tag())); }

  std::vector<std::string>& log;
};

class UIControlTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    control->setTag(7);
    control->addTarget(screen, &Screen::tapped, UIControlEventTouchUpInside);
    control->addTarget(screen, &Screen::tappedBy, UIControlEventTouchDown);
    control->addTarget(screen, UIControlEventTouchUpInside, [](Screen& self, UIControl& sender) {
      self.log.push_back("callback " + std::to_string(sender.tag()));
    });
  }

  // Declared before screen, which holds a reference to it, so it is built first.
  std::vector<std::string> log;
  std::shared_ptr<Screen> screen = std::make_shared<Screen>(log);
  std::shared_ptr<UIControl> control = UIControl::create();
};

TEST_F(UIControlTargetTest, TheReceiversMemberRunsWhileItLives) {
  control->touchUpInside();

  // The TouchDown target runs before both TouchUpInside targets, which keep the order they were
  // added in.
  EXPECT_EQ(log, (std::vector<std::string>{"tapped by 7", "tapped", "callback 7"}));
}

TEST_F(UIControlTargetTest, OnceTheReceiverIsGoneNothingRunsAndTheControlKeptNothingAlive) {
  std::weak_ptr<Screen> weak = screen;
  screen.reset();

  EXPECT_TRUE(weak.expired());
  control->touchUpInside();
  EXPECT_TRUE(log.empty());
}

}  // namespace

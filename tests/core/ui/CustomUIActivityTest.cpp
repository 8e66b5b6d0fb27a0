/*
 * Tests CustomUIActivity, a bottom sheet of button rows that slides up over an opener view
 * controller and reports taps to a delegate. The fixture sizes the opener's view to the main
 * screen and wires a recording delegate. Its open() helper sets up rows, shows the sheet and
 * advances the virtual clock by one slide duration, so assertions see the settled layout. Taps go
 * through a ViewDriver on the opener's view, the same view the sheet is shown over.
 */
#include "core/ui/CustomUIActivity.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/UIScreen.h"
#include "platform/ui/ViewDriver.h"
#include "support/VirtualTime.h"

namespace {

// Records every index path the sheet reports, in order.
class Taps : public CustomUIActivityDelegate {
 public:
  void buttonDidClick(const NSIndexPath& indexPath) override { taps.push_back(indexPath); }
  std::vector<NSIndexPath> taps;
};

class CustomUIActivityTest : public ::testing::Test {
 protected:
  CustomUIActivityTest() {
    opener->view()->setFrame(UIScreen::mainScreen().bounds());
    sheet->setDelegate(delegate);
  }
  // Rows must be set through viewsetup before show(). The clock is advanced afterwards so the
  // slide-in animation has completed.
  void open(CustomUIActivity::Rows rows) {
    sheet->viewsetup(std::move(rows));
    sheet->show();
    time.loop().advance(CustomUIActivity::kSlideDuration);
  }
  // The sheet counts as shown exactly while it sits in a view hierarchy.
  bool shown() const { return sheet->superview() != nullptr; }

  VirtualTime time;
  std::shared_ptr<UIViewController> opener = UIViewController::create();
  std::shared_ptr<CustomUIActivity> sheet = CustomUIActivity::init(opener, "分享");
  std::shared_ptr<Taps> delegate = std::make_shared<Taps>();
  std::shared_ptr<UIButton> a = UIButton::buttonWithType(UIButtonType::Custom);
  std::shared_ptr<UIButton> b = UIButton::buttonWithType(UIButtonType::Custom);
  ViewDriver driver{opener->view()};
};

// The empty first row is dropped, so one button row remains and the panel is 179 points high. Each
// further row adds 94 points (273 for two). Buttons are 65×74 and step 75 points from x=10, and
// b's tap reports section 0, item 1. Tapping a button does not close the sheet: it is still up a
// second later.
TEST_F(CustomUIActivityTest, AnEmptyRowIsSkippedAndTheButtonsStandOnTheirGrid) {
  open({{}, {a, b}});
  EXPECT_EQ(CustomUIActivity::panelHeightFor(1), 179);
  EXPECT_EQ(CustomUIActivity::panelHeightFor(2), 273);
  const CGRect screen = UIScreen::mainScreen().bounds();
  EXPECT_EQ(sheet->view_panel()->frame(), CGRect::make(0, screen.size.height - 179, screen.size.width, 179));
  EXPECT_EQ(a->frame(), CGRect::make(10, 0, 65, 74));
  EXPECT_EQ(b->frame(), CGRect::make(85, 0, 65, 74));
  EXPECT_EQ(sheet->btn_dismiss()->frame().size.height, 44);
  ASSERT_TRUE(driver.tap(*b));
  EXPECT_EQ(delegate->taps, (std::vector<NSIndexPath>{NSIndexPath{0, 1}}));
  time.loop().advance(1);
  EXPECT_TRUE(shown());
}

// Each case rebuilds the sheet so that one close cannot affect the next. (100, 50) lies above the
// panel, in the dimmed area. All three taps must start closing the sheet, and one slide duration
// later it has left the view tree.
TEST_F(CustomUIActivityTest, TheDimAreaTheTitleAndCancelCloseIt) {
  struct Case {
    const char* name;
    std::function<bool(ViewDriver&, CustomUIActivity&)> tap;
  };
  const std::vector<Case> cases{
      {"dim area", [](ViewDriver& finger, CustomUIActivity&) { return finger.tapAt({100, 50}); }},
      {"title", [](ViewDriver& finger, CustomUIActivity& shown) { return finger.tap(*shown.lb_title()); }},
      {"cancel", [](ViewDriver& finger, CustomUIActivity& shown) { return finger.tap(*shown.btn_dismiss()); }},
  };
  for (const Case& c : cases) {
    sheet = CustomUIActivity::init(opener, "分享");
    open({{a, b}});
    ASSERT_TRUE(shown()) << c.name;
    ASSERT_TRUE(c.tap(driver, *sheet)) << c.name;
    // A second close while the panel slides down is harmless.
    sheet->dismiss();
    time.loop().advance(CustomUIActivity::kSlideDuration);
    EXPECT_FALSE(shown()) << c.name;
  }
}

}  // namespace

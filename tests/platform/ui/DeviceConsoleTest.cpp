/*
 * Drives DeviceConsole, which runs console commands one at a time on the main loop against the
 * window its provider returns. It prints nothing on success and an "error: ..." line on failure.
 * The fixture builds a tabbed screen whose views cover what a finger meets: covered, hidden and
 * scrolled-out views, a text shown twice, a paged strip, a list and a key input view. Commands are
 * queued with enqueue or runScript. wait, wait-for and wait-gone hold the queue while virtual time
 * advances. The finish callback runs on quit, or once the last command has run after the end of
 * input.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/AlertStack.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/ConsoleCommandParser.h"
#include "platform/ui/DeviceConsole.h"
#include "platform/ui/KeyInputView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewDriver.h"
#include "support/VirtualTime.h"

namespace {

using Taps = std::vector<std::string>;

// Writes down how the scroll view came to rest.
class RestLog : public UIScrollViewDelegate {
 public:
  void scrollViewWillBeginDragging(UIScrollView&) override { log.emplace_back("willBeginDragging"); }
  void scrollViewDidEndDecelerating(UIScrollView& view) override {
    // Truncated to whole points, so the log reads like "rested at 320".
    log.push_back("rested at " + std::to_string(static_cast<int>(view.contentOffset().x)));
  }
  std::vector<std::string> log;
};

// A responder that takes no key input.
class PlainResponder : public UIView {
 public:
  using UIView::UIView;
  // It can become first responder, which lets the console find it and refuse it for having no key
  // input.
  bool canBecomeFirstResponder() const override { return true; }
};

// A phone of 320 x 480 points with two tabs: "Home" (a navigation stack) and "Other". The home
// screen, under its navigation bar (y 20 to 64) and above the tab bar (y 431 to 480), shows:
//   y  70  a sign "Other" that takes no tap
//   y 100  button "Play", label "Caption" with a tap recogniser, hidden button "Secret"
//   y 150  button "Under" below a plain cover; button "Beneath" below the button "Lid"
//   y 200  a paged strip of three 320-point pages across the screen's centre (label "Far" on page 3)
//   y 310  a key input view
//   y 335  a vertical list of 90 points, its rows of 30 points labelled "Row 1" and "Row 4"
class DeviceConsoleTest : public ::testing::Test {
 protected:
  // Tab 0 holds the navigation stack around home and tab 1 holds other. The tab titles put a tab
  // button "Other" on screen beside the home sign of the same text.
  void SetUp() override {
    home->setTitle("Home");
    navigation->setTitle("Home");
    other->setTitle("Other");
    tabs->setViewControllers({navigation, other});
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();

    const auto& screen = home->view();
    screen->addSubview(label("Other", CGRect::make(20, 70, 100, 20)));
    screen->addSubview(button("Play", CGRect::make(20, 100, 100, 40)));
    const auto caption = label("Caption", CGRect::make(140, 100, 80, 40));
    caption->setUserInteractionEnabled(true);
    caption->addGestureRecognizer(UITapGestureRecognizer::create([this](auto&) { taps.emplace_back("Caption"); }));
    screen->addSubview(caption);
    const auto secret = button("Secret", CGRect::make(230, 100, 80, 40));
    secret->setHidden(true);
    screen->addSubview(secret);
    screen->addSubview(button("Under", CGRect::make(20, 150, 100, 40)));
    // Added after "Under" and covering its centre (70,170), so a finger there lands on this plain
    // view, which takes no tap.
    screen->addSubview(UIView::create(CGRect::make(10, 145, 120, 50)));
    screen->addSubview(button("Beneath", CGRect::make(140, 150, 80, 40)));
    // Lid spans x 135 to 225 and y 145 to 195, covering Beneath's centre (180,170), so a tap there
    // reaches Lid.
    screen->addSubview(button("Lid", CGRect::make(135, 145, 90, 50)));

    strip->setPagingEnabled(true);
    // Three pages of 320 points across a 320-point strip. Far at x 650 lies on the third page,
    // off-screen until the strip scrolls.
    strip->setContentSize({960, 100});
    strip->setDelegate(stripLog);
    strip->addSubview(label("Far", CGRect::make(650, 10, 100, 30)));
    screen->addSubview(strip);
    screen->addSubview(field);
    // The list shows 90 points of 1000; Row 4 at y 90 starts just below the visible part.
    list->setContentSize({320, 1000});
    list->addSubview(label("Row 1", CGRect::make(0, 0, 320, 30)));
    list->addSubview(label("Row 4", CGRect::make(0, 90, 320, 30)));
    screen->addSubview(list);
  }

  std::shared_ptr<UIButton> button(const std::string& title, const CGRect& frame) {
    auto made = UIButton::buttonWithType(UIButtonType::Custom);
    made->setFrame(frame);
    made->setTitle(title, UIControlStateNormal);
    // Each button records its title on touch-up inside, so taps tell which control a finger
    // reached.
    made->addTarget(UIControlEventTouchUpInside, [this, title](UIControl&) { taps.push_back(title); });
    return made;
  }
  static std::shared_ptr<UILabel> label(const std::string& text, const CGRect& frame) {
    auto made = UILabel::create(frame);
    made->setText(text);
    return made;
  }

  // Types the lines in and lets the main loop run until nothing is due; what the console printed.
  std::string enter(const std::vector<std::string>& lines) {
    for (const auto& line : lines) console->enqueue(line);
    // Runs only what is due now; a wait leaves later commands for advancing time.
    time.loop().runUntilIdle();
    return printed();
  }
  // The end of the error line of a wait-for or wait-gone that ran out of time.
  static std::string afterTheLimit() {
    return " after " + std::to_string(static_cast<int>(ConsoleCommandParser::kWaitForLimit)) + " s\n";
  }
  std::string printed() {
    std::string text = out.str();
    // Empties the stream so the next call returns only new output.
    out.str({});
    return text;
  }
  // One second of virtual time, after which the tests expect pushes, pops and swipes to have
  // ended.
  void settle() { time.loop().advance(1.0); }

  VirtualTime time;
  std::ostringstream out;
  int finishes = 0;
  Taps taps;
  std::shared_ptr<UIWindow> window = UIWindow::create(CGRect::make(0, 0, 320, 480));
  std::shared_ptr<UIViewController> home = UIViewController::create();
  std::shared_ptr<UIViewController> other = UIViewController::create();
  std::shared_ptr<UINavigationController> navigation = UINavigationController::create(home);
  std::shared_ptr<UITabBarController> tabs = UITabBarController::create();
  std::shared_ptr<UIScrollView> strip = UIScrollView::create(CGRect::make(0, 200, 320, 100));
  std::shared_ptr<RestLog> stripLog = std::make_shared<RestLog>();
  std::shared_ptr<KeyInputView> field = std::make_shared<KeyInputView>(CGRect::make(20, 310, 280, 20));
  std::shared_ptr<UIScrollView> list = UIScrollView::create(CGRect::make(0, 335, 320, 90));
  // The provider is asked for the window on each command; a provider returning null makes every
  // command an error, as the test without a window shows.
  std::shared_ptr<DeviceConsole> console = DeviceConsole::create(
      out, [this] { ++finishes; }, [this] { return window; });
};

TEST_F(DeviceConsoleTest, DumpPrintsTheWindowsTextDumpWithEachFrameInTheWindowAndWhatIsOffScreen) {
  const std::string dump = enter({"dump"});
  EXPECT_NE(dump.find("UILabel \"Home\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("UITabBarButton \"Other\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("UIWindow (0,0 320x480)\n"), std::string::npos) << dump;
  // Frames are in window coordinates: Far is printed at y 210, its 10 within the strip plus the
  // strip's 200.
  EXPECT_NE(dump.find("UIButton \"Play\" (20,100 100x40)\n"), std::string::npos) << dump;
  // Scrolled out of the strip: a tap cannot reach it.
  EXPECT_NE(dump.find("UILabel \"Far\" (650,210 100x30) [off-screen]\n"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("Secret"), std::string::npos) << "hidden views are left out";
}

TEST_F(DeviceConsoleTest, ATapReachesWhatAFingerAtTheViewsCentreOrAtThePointReaches) {
  // A text tap goes to the centre of the view showing it. Under's centre is covered by a view that
  // takes no tap, and Beneath's by Lid, which does, so Lid is reported. Hidden and scrolled-out
  // views count as not shown, which is a different error from a shown view that takes no tap. A
  // point outside the 320 x 480 window is refused before anything is hit.
  const struct {
    std::string line;
    Taps taps;
    std::string printed;
  } cases[] = {
      {"tap Play", {"Play"}, ""},
      {"tap Caption", {"Caption"}, ""},
      {"tap Secret", {}, "error: no visible view shows \"Secret\"\n"},
      {"tap Under", {}, "error: nothing takes a tap on \"Under\"\n"},
      {"tap Beneath", {"Lid"}, ""},
      {"tap Far", {}, "error: no visible view shows \"Far\"\n"},  // scrolled out of the strip
      {"tap Nowhere", {}, "error: no visible view shows \"Nowhere\"\n"},
      {"tap 70 120", {"Play"}, ""},
      {"tap 180 170", {"Lid"}, ""},
      {"tap 300 80", {}, "error: nothing takes a tap at 300 80\n"},
      {"tap 330 10", {}, "error: the point 330 10 is outside the window\n"},
  };
  for (const auto& c : cases) {
    taps.clear();
    EXPECT_EQ(enter({c.line}), c.printed) << c.line;
    EXPECT_EQ(taps, c.taps) << c.line;
  }
}

TEST_F(DeviceConsoleTest, ATextShownTwiceIsTappedWhereTheTapIsTaken) {
  // The sign "Other" on the home screen takes no tap; the tab's button does.
  EXPECT_EQ(enter({"tap Other"}), "");
  EXPECT_EQ(tabs->selectedIndex(), 1u);
  EXPECT_EQ(enter({"tap Home"}), "");
  EXPECT_EQ(tabs->selectedIndex(), 0u);
}

TEST_F(DeviceConsoleTest, TapTabCountsFromTheLeftFromOne) {
  EXPECT_EQ(enter({"tap-tab 2"}), "");
  EXPECT_EQ(tabs->selectedIndex(), 1u);
  EXPECT_EQ(enter({"tap-tab 1"}), "");
  EXPECT_EQ(tabs->selectedIndex(), 0u);
  // The count in the error is the tab bar's two tabs.
  EXPECT_EQ(enter({"tap-tab 3"}), "error: no tab 3 (the tab bar has 2)\n");

  // With the tab bar hidden, tap-tab refuses and the selection stays at 0.
  tabs->tabBar()->setHidden(true);
  EXPECT_EQ(enter({"tap-tab 2"}), "error: no tab bar on screen\n");
  EXPECT_EQ(tabs->selectedIndex(), 0u);
}

TEST_F(DeviceConsoleTest, BackPopsTheTopScreenUntilThereIsNothingToGoBackTo) {
  ASSERT_TRUE(navigation->pushViewController(UIViewController::create(), false));
  // Lets the push finish before back pops it.
  settle();
  EXPECT_EQ(enter({"back"}), "");
  settle();
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
  // The root screen is never popped.
  EXPECT_EQ(enter({"back"}), "error: nothing to go back to\n");
}

TEST_F(DeviceConsoleTest, BackGoesToAPresentedScreenFirst) {
  ASSERT_TRUE(navigation->pushViewController(UIViewController::create(), false));
  settle();
  const auto modal = UINavigationController::create(UIViewController::create());
  ASSERT_TRUE(navigation->topViewController()->presentViewController(modal, false));
  settle();
  ASSERT_TRUE(modal->pushViewController(UIViewController::create(), false));
  settle();

  // Back works on the frontmost stack, the presented modal's, popping its pushed screen, while the
  // stack beneath keeps its 2 screens.
  EXPECT_EQ(enter({"back"}), "");
  settle();
  EXPECT_EQ(modal->viewControllers().size(), 1u);
  EXPECT_EQ(navigation->viewControllers().size(), 2u);
  EXPECT_EQ(enter({"back"}), "error: nothing to go back to\n") << "the covered stack is not frontmost";
}

TEST_F(DeviceConsoleTest, KeysGoToTheFirstResponderOneCharacterAtATime) {
  for (const std::string line : {"type abc", "delete", "return"}) {
    // Each key command needs a first responder.
    EXPECT_EQ(enter({line}), "error: no first responder takes the keys\n") << line;
  }

  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_EQ(enter({"type 你好 a", "delete", "return"}), "");
  // type sends one insert per character, space included, and keeps multi-byte characters whole;
  // delete then removes the "a", leaving the text checked below.
  EXPECT_EQ(field->log,
            (std::vector<std::string>{"insert 你", "insert 好", "insert  ", "insert a", "delete", "return"}));
  EXPECT_EQ(field->text, "你好 ");
}

TEST_F(DeviceConsoleTest, KeysStopWhenTheResponderEndsItsEditing) {
  ASSERT_TRUE(field->becomeFirstResponder());
  // The field resigns after inserting "b", so "c" is dropped, and later key commands find no first
  // responder.
  field->resignsAfter = "b";
  EXPECT_EQ(enter({"type abc"}), "");
  EXPECT_EQ(field->log, (std::vector<std::string>{"insert a", "insert b", "resign"}));
  EXPECT_EQ(enter({"return"}), "error: no first responder takes the keys\n");
}

TEST_F(DeviceConsoleTest, AFirstResponderWithoutKeyInputIsAnError) {
  const auto responder = std::make_shared<PlainResponder>(CGRect::make(0, 0, 10, 10));
  home->view()->addSubview(responder);
  ASSERT_TRUE(responder->becomeFirstResponder());
  // The error names the responder by its className.
  EXPECT_EQ(enter({"type a"}), "error: the first responder (" + responder->className() + ") takes no key input\n");
}

TEST_F(DeviceConsoleTest, ASwipePagesTheScrollViewUnderTheScreensCentreAsAFingerWould) {
  // Without a text, swipe works on the scroll view under the screen's centre (160,240), which lies
  // in the strip's y 200 to 300.
  EXPECT_EQ(enter({"swipe left"}), "");
  settle();
  EXPECT_EQ(strip->contentOffset(), (CGPoint{320, 0}));
  // The wait lets the first swipe come to rest. At 640 the strip is on its last page, so the
  // second swipe begins a drag but comes to no new rest, as the log below shows.
  EXPECT_EQ(enter({"swipe left", "wait 1", "swipe left"}), "");
  settle();
  EXPECT_EQ(strip->contentOffset(), (CGPoint{640, 0})) << "the last page stays";
  EXPECT_EQ(enter({"swipe right"}), "");
  settle();
  EXPECT_EQ(strip->contentOffset(), (CGPoint{320, 0}));
  EXPECT_EQ(stripLog->log,
            (std::vector<std::string>{"willBeginDragging", "rested at 320", "willBeginDragging", "rested at 640",
                                      "willBeginDragging", "willBeginDragging", "rested at 320"}));
}

TEST_F(DeviceConsoleTest, ASwipeUpMovesTheContentUpUnderTheViewShowingTheText) {
  // A text picks the scroll view around the view showing it, here the list, while the strip stays
  // at 0.
  EXPECT_EQ(enter({"swipe up Row 1"}), "");
  settle();
  EXPECT_EQ(list->contentOffset(), (CGPoint{0, 72})) << "most of the list's 90 points";
  EXPECT_EQ(strip->contentOffset(), (CGPoint{0, 0}));
  EXPECT_EQ(enter({"swipe down Row 4"}), "") << "the fourth row has come into view";
  settle();
  EXPECT_EQ(list->contentOffset(), (CGPoint{0, 0}));
  EXPECT_EQ(enter({"swipe down Nowhere"}), "error: no visible view shows \"Nowhere\"\n");
}

TEST_F(DeviceConsoleTest, ASwipeWithoutAScrollViewOnScreenIsAnError) {
  // The Other tab's screen holds no scroll view.
  enter({"tap-tab 2"});
  EXPECT_EQ(enter({"swipe up"}), "error: no scroll view on screen\n");
}

TEST_F(DeviceConsoleTest, WaitLetsTheMainLoopRunBeforeTheNextCommand) {
  // Due at 1 s, inside the 2 s wait.
  time.loop().after(1.0, [this] { taps.emplace_back("timer"); });
  enter({"wait 2", "tap Play"});
  time.loop().advance(1.9);
  // At 1.9 s the timer has fired but the tap is still held by the wait.
  EXPECT_EQ(taps, Taps{"timer"});
  time.loop().advance(0.1);
  EXPECT_EQ(taps, (Taps{"timer", "Play"}));
}

TEST_F(DeviceConsoleTest, ErrorsLeaveTheSessionGoingAndQuitEndsIt) {
  // Errors are printed and the run goes on; quit finishes the session, so the tap after it never
  // runs.
  console->runScript("bogus; tap; tap Play; quit; tap Play");
  time.loop().runUntilIdle();
  EXPECT_EQ(printed(),
            "error: unknown command \"bogus\" (commands: dump, tap, tap-tab, back, type, delete, return, swipe, drag, wait, "
            "wait-for, wait-gone, shot, open-url, quit)\nerror: tap needs a text, or the x and y of a point in the window\n");
  EXPECT_EQ(taps, Taps{"Play"});
  EXPECT_EQ(finishes, 1);
  EXPECT_TRUE(console->isFinished());

  // Once finished, new lines are ignored and finish is not called again.
  enter({"tap Play"});
  EXPECT_EQ(taps, Taps{"Play"});
  EXPECT_EQ(finishes, 1);
}

TEST_F(DeviceConsoleTest, TheEndOfTheInputFinishesOnceTheLastCommandHasRun) {
  enter({"wait 1"});
  console->endInput();
  time.loop().runUntilIdle();
  // Ending the input while wait 1 is pending does not finish; the finish comes when the wait ends.
  EXPECT_EQ(finishes, 0);
  time.loop().advance(1.0);
  EXPECT_EQ(finishes, 1);
}

TEST_F(DeviceConsoleTest, WithoutAWindowOnScreenCommandsAreErrors) {
  const auto blind = DeviceConsole::create(
      out, [] {}, [] { return nullptr; });
  blind->enqueue("dump");
  blind->enqueue("tap Play");
  time.loop().runUntilIdle();
  EXPECT_EQ(printed(), "error: no window on screen\nerror: no window on screen\n");
  EXPECT_TRUE(taps.empty());
}

TEST_F(DeviceConsoleTest, WaitForHoldsTheNextCommandUntilTheTextShowsOrItsTimeRunsOut) {
  const auto late = label("Arrived", CGRect::make(20, 250, 100, 20));
  // Added 2.5 s in; wait-for keeps checking until it appears.
  time.loop().after(2.5, [&] { home->view()->addSubview(late); });
  for (const auto* line : {"wait-for Arrived", "tap Play"}) console->enqueue(line);
  time.loop().advance(2.4);
  EXPECT_TRUE(taps.empty()) << "the tap waits for the text";
  time.loop().advance(0.2);
  time.loop().runUntilIdle();
  EXPECT_EQ(taps, Taps{"Play"});
  EXPECT_EQ(printed(), "");

  for (const auto* line : {"wait-for Nowhere", "tap Play"}) console->enqueue(line);
  // Nothing ever shows "Nowhere", so the wait runs out at kWaitForLimit with an error ending in
  // the limit in whole seconds, and the next tap still runs.
  time.loop().advance(ConsoleCommandParser::kWaitForLimit - 0.2);
  EXPECT_EQ(taps, Taps{"Play"});
  time.loop().advance(0.4);
  time.loop().runUntilIdle();
  EXPECT_EQ(printed(), "error: nothing visible shows \"Nowhere\"" + afterTheLimit());
  EXPECT_EQ(taps, (Taps{"Play", "Play"})) << "the session goes on";
}

TEST_F(DeviceConsoleTest, WaitGoneHoldsTheNextCommandUntilNoVisibleViewShowsTheText) {
  const auto splash = label("跳过 3", CGRect::make(20, 250, 100, 20));
  home->view()->addSubview(splash);
  time.loop().after(2.5, [&] { splash->removeFromSuperview(); });
  for (const auto* line : {"wait-gone 跳过", "tap Play"}) console->enqueue(line);
  time.loop().advance(2.4);
  EXPECT_TRUE(taps.empty()) << "the leading text counts as shown";
  time.loop().advance(0.2);
  time.loop().runUntilIdle();
  EXPECT_EQ(taps, Taps{"Play"});

  // Play never goes away, so this wait ends in an error after the limit.
  for (const auto* line : {"wait-gone Play", "tap Play"}) console->enqueue(line);
  time.loop().advance(ConsoleCommandParser::kWaitForLimit + 0.2);
  time.loop().runUntilIdle();
  EXPECT_EQ(printed(), "error: \"Play\" is still shown" + afterTheLimit());
  EXPECT_EQ(taps, (Taps{"Play", "Play"}));
}

// A spinner scrolled out of view still counts, as the dump shows it; a spinning one inside a
// hidden view does not, nor one that stopped (hidden while stopped).
TEST_F(DeviceConsoleTest, WaitForAViewHoldsTheNextCommandUntilTheDumpShowsOneOfTheClass) {
  const auto hidden = UIView::create(CGRect::make(0, 300, 320, 40));
  hidden->setHidden(true);
  const auto hiddenSpinner = UIActivityIndicatorView::create(UIActivityIndicatorViewStyle::Gray);
  hiddenSpinner->startAnimating();
  hidden->addSubview(hiddenSpinner);
  home->view()->addSubview(hidden);
  const auto spinner = UIActivityIndicatorView::create(UIActivityIndicatorViewStyle::Gray);
  spinner->setFrame(CGRect::make(20, 900, 20, 20));
  home->view()->addSubview(spinner);
  // Spinning from 1.5 s to 3.0 s. wait-for ends at 1.5. The wait-gone on UIActivityIndicator
  // passes at once, since that names no class. The last wait-gone ends at 3.0, when the spinner
  // stops and is hidden.
  time.loop().after(1.5, [&] { spinner->startAnimating(); });
  time.loop().after(3.0, [&] { spinner->stopAnimating(); });
  // A class name is whole ("UIActivityIndicator" names none); what the view shows may follow it.
  for (const auto* line : {"wait-for view=UIActivityIndicatorView [spinning]", "tap Play",
                           "wait-gone view=UIActivityIndicator", "wait-gone view=UIActivityIndicatorView", "tap Play"}) {
    console->enqueue(line);
  }
  time.loop().advance(1.4);
  EXPECT_TRUE(taps.empty());
  time.loop().advance(0.2);
  EXPECT_EQ(taps, Taps{"Play"});
  time.loop().advance(1.3);
  EXPECT_EQ(taps, Taps{"Play"}) << "still spinning";
  time.loop().advance(0.2);
  time.loop().runUntilIdle();
  EXPECT_EQ(taps, (Taps{"Play", "Play"}));
  EXPECT_EQ(printed(), "");
}

TEST_F(DeviceConsoleTest, ATapTakesTheLeadingTextWhenNoViewShowsTheWholeOne) {
  home->view()->addSubview(button("Skip 4", CGRect::make(230, 70, 80, 20)));
  home->view()->addSubview(button("Playlist", CGRect::make(20, 250, 100, 20)));
  // "Skip" matches only the start of "Skip 4". "Play" matches Play whole although "Playlist" also
  // starts with it. "Playl" starts only "Playlist". "Lis" starts no text, so it fails.
  EXPECT_EQ(enter({"tap Skip", "tap Play", "tap Playl", "tap Lis"}), "error: no visible view shows \"Lis\"\n");
  EXPECT_EQ(taps, (Taps{"Skip 4", "Play", "Playlist"})) << "a whole text wins over a leading one";
}

TEST_F(DeviceConsoleTest, ADragMovesASliderOrAScrollViewUnderTheFinger) {
  const auto slider = UISlider::create(CGRect::make(20, 380, 200, 20));
  std::vector<float> values;
  slider->addTarget(UIControlEventValueChanged, [&values](UIControl& control) {
    values.push_back(static_cast<UISlider&>(control).value());
  });
  slider->addTarget(UIControlEventTouchUpInside, [this](UIControl&) { taps.emplace_back("lifted inside"); });
  home->view()->addSubview(slider);

  // From the slider's left end at x 20 to 170 is 150 of its 200 points, giving 0.75. The finger
  // lifts inside, so touch-up inside fires.
  EXPECT_EQ(enter({"drag 20 390 170 390"}), "");
  ASSERT_FALSE(values.empty());
  EXPECT_FLOAT_EQ(values.back(), 0.75f);
  EXPECT_EQ(taps, Taps{"lifted inside"});

  // (160,424) is inside the list (y 335 to 425) and below the slider (y 380 to 400); moving 60
  // points up over 0.5 s scrolls the list.
  EXPECT_EQ(enter({"drag 160 424 160 364 0.5"}), "") << "on the list, under the slider's row";
  settle();
  EXPECT_GT(list->contentOffset().y, 0);
}

// A screen that follows fingers itself, as the player does.
class FingerScreen : public UIViewController {
 public:
  bool takesTouches() const override { return true; }
  void touchesBegan(CGPoint point) override { log.push_back("began " + text(point)); }
  void touchesMoved(CGPoint point) override { log.push_back("moved " + text(point)); }
  void touchesEnded(CGPoint point) override { log.push_back("ended " + text(point)); }
  static std::string text(CGPoint point) {
    return std::to_string(static_cast<int>(point.x)) + "," + std::to_string(static_cast<int>(point.y));
  }
  std::vector<std::string> log;
};

TEST_F(DeviceConsoleTest, TouchesNothingElseTookGoToTheScreenThatFollowsFingers) {
  const auto screen = std::make_shared<FingerScreen>();
  ASSERT_TRUE(navigation->pushViewController(screen, false));
  settle();
  screen->view()->addSubview(button("Stop", CGRect::make(0, 100, 100, 40)));

  // (200,300) reaches no control on the pushed screen, so the screen that follows fingers gets
  // began and ended at that point; Stop still takes its tap as a button.
  EXPECT_EQ(enter({"tap 200 300", "tap Stop"}), "");
  EXPECT_EQ(screen->log, (std::vector<std::string>{"began 200,300", "ended 200,300"}));
  EXPECT_EQ(taps, Taps{"Stop"});

  screen->log.clear();
  EXPECT_EQ(enter({"drag 100 300 260 300"}), "");
  // Began, kDragSteps moves, then ended, each point truncated to whole numbers.
  ASSERT_EQ(screen->log.size(), 2u + TouchScreen::kDragSteps);
  EXPECT_EQ(screen->log.front(), "began 100,300");
  EXPECT_EQ(screen->log[1], "moved 120,300");
  EXPECT_EQ(screen->log.back(), "ended 260,300");
}

TEST_F(DeviceConsoleTest, TheTextOfARowWithASwitchFlipsTheSwitch) {
  const auto cell = UITableViewCell::create(UITableViewCellStyle::Default, "ROW");
  cell->setFrame(CGRect::make(0, 250, 320, 44));
  cell->textLabel()->setText("自动播放");
  const auto toggle = UISwitch::create(CGRect::make(260, 6, 51, 31));
  toggle->addTarget(UIControlEventValueChanged, [this](UIControl& control) {
    taps.push_back(static_cast<UISwitch&>(control).isOn() ? "on" : "off");
  });
  cell->contentView()->addSubview(toggle);
  home->view()->addSubview(cell);
  // Lays out the cell so its label and switch have their frames before the tap.
  cell->layoutIfNeeded();

  // Tapping the row's text flips its switch, on and then off.
  EXPECT_EQ(enter({"tap 自动播放", "tap 自动播放"}), "");
  EXPECT_EQ(taps, (Taps{"on", "off"}));
}

TEST_F(DeviceConsoleTest, AShownAlertTakesEveryFingerBackIncluded) {
  ASSERT_TRUE(navigation->pushViewController(UIViewController::create(), false));
  settle();
  // Clears alerts left over from other tests, and again at the end, since the stack is shared.
  AlertStack::shared().reset();
  UIAlertView::create("提示", "确定删除？", {}, "取消", {})->show();
  const std::string inFront = "error: the alert \"提示\" is in front: tap one of its buttons\n";
  // While an alert is shown, back, a point tap and a drag all get the same error, and nothing
  // under the alert receives them.
  EXPECT_EQ(enter({"back"}), inFront);
  EXPECT_EQ(enter({"tap 70 120"}), inFront);
  EXPECT_EQ(enter({"drag 160 424 160 364"}), inFront);
  EXPECT_TRUE(taps.empty());
  EXPECT_EQ(navigation->viewControllers().size(), 2u);
  // Tapping the alert's cancel title answers it, after which back works again.
  EXPECT_EQ(enter({"tap 取消", "back"}), "");
  settle();
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
  AlertStack::shared().reset();
}

}  // namespace

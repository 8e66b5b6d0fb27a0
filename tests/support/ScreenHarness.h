#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/TouchScreen.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/ViewDriver.h"
#include "support/AppSandbox.h"
#include "support/HangGuard.h"
#include "support/StubAppContext.h"

class UIApplicationDelegate;
class UIWindow;

// One screen under test, on screen as the app would show it. A test of a screen:
//
//   ScreenHarness harness;                                    // fresh process, home, clock, backend
//   harness.server().setEnvelope("/index_lists.php", rows);   // replies before the screen asks
//   harness.context().switches.inReview = true;               // what the screen reads of the app
//   harness.segue<DetailViewController>("toDetail");          // where it may go: an empty screen
//   auto home = harness.show<HomeViewController>();          // key window, navigation, laid out
//   ASSERT_TRUE(harness.until([&] { return home->listData().size() == 2; }));  // real replies
//   harness.driver().tap(*home->btn_close_notices());        // or touchScreen().tap("text")
//   harness.advance(UIViewController::kTransitionDuration);   // virtual time: timers, transitions
//   EXPECT_TRUE(harness.top<DetailViewController>());         // what was pushed (presented<T>())
//
// Everything is put back when the harness goes, so a fixture only holds one as a member.
class ScreenHarness {
 public:
  // Where the screen stands: as the root of a navigation controller, that inside the one tab of a
  // tab bar controller, or as the window's root itself (for a container such as the tab shell).
  enum class Host { Navigation, TabBar, Window };

  // The app's storyboard name, under which screens find the harness's storyboard.
  static constexpr const char* kStoryboardName = "Main";

  ScreenHarness();
  ScreenHarness(const ScreenHarness&) = delete;
  ScreenHarness& operator=(const ScreenHarness&) = delete;

  FakeBackend& server() { return sandbox_.server(); }
  VirtualTime& time() { return sandbox_.time(); }
  TempHome& home() { return sandbox_.home(); }
  // Installed as the current context for as long as the harness lives, across restarts.
  StubAppContext& context() { return *context_; }
  // Scenes a screen makes by identifier go here (registerScene) besides the segues below.
  const std::shared_ptr<UIStoryboard>& storyboard() const { return storyboard_; }

  // A segue the screen may perform, to a new screen of the class (Screen::create()), registered as
  // a scene of the same identifier; or to what the factory makes (a screen inside its own
  // navigation controller, say).
  template <class Screen>
  ScreenHarness& segue(const std::string& identifier, UIStoryboardSegueKind kind = UIStoryboardSegueKind::Push) {
    return segue(identifier, kind, [] { return Screen::create(); });
  }
  ScreenHarness& segue(const std::string& identifier, UIStoryboardSegueKind kind, UIStoryboard::Factory destination);

  // Shows the screen in the key window: launched the first time, the window's new root after
  // that. It knows the harness's storyboard unless it came from one; it has loaded its view and
  // had its appear calls once, and the window is laid out.
  template <class Screen>
  std::shared_ptr<Screen> show(Host host = Host::Navigation) {
    auto screen = Screen::create();
    show(screen, host);
    return screen;
  }
  void show(std::shared_ptr<UIViewController> screen, Host host = Host::Navigation);

  // The app starts again in the same home (see AppSandbox::restart), with this context and
  // storyboard; nothing is on screen until the next show.
  void restart();

  // Null before the first show.
  std::shared_ptr<UIWindow> window() const;
  // The navigation controller on screen: the window root's, or its selected tab's; null when none.
  std::shared_ptr<UINavigationController> navigation() const;
  // The top of the navigation controller on screen, else the window's root; of the class or null.
  template <class Screen = UIViewController>
  std::shared_ptr<Screen> top() const {
    return std::dynamic_pointer_cast<Screen>(topController());
  }
  // What is presented over the window's root (the top of a presented navigation controller when
  // the class asked for is not that); of the class or null.
  template <class Screen = UIViewController>
  std::shared_ptr<Screen> presented() const {
    auto shown = presentedController();
    if (auto screen = std::dynamic_pointer_cast<Screen>(shown)) return screen;
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(shown);
    return navigation ? std::dynamic_pointer_cast<Screen>(navigation->topViewController()) : nullptr;
  }

  // The window's view tree, found and tapped by view (ViewDriver) or by visible text (TouchScreen).
  ViewDriver driver() const;
  TouchScreen touchScreen() const;

  // Pumps the main loop until the condition holds (true) or kHangGuard of real time has passed:
  // for replies of the fake backend, which arrive from its threads.
  bool until(const std::function<bool()>& condition);
  // Pumps the main loop until no HTTP exchange is under way any more, each one cancelled or its
  // reply run on the main loop, bounded as until() is: then a late reply that the screen did not
  // drop has shown.
  bool untilNoReplyIsOnItsWay();
  // Moves the virtual clock on, running what falls due.
  void advance(double seconds);
  void layout();

 private:
  std::shared_ptr<UIViewController> topController() const;
  std::shared_ptr<UIViewController> presentedController() const;

  AppSandbox sandbox_;
  std::shared_ptr<StubAppContext> context_;
  std::shared_ptr<UIStoryboard> storyboard_;
  std::shared_ptr<UIApplicationDelegate> delegate_;
};

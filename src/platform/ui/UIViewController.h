#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/UIInterfaceOrientation.h"
#include "platform/ui/UILayoutSupport.h"
#include "platform/ui/UIView.h"

class UINavigationController;
class UINavigationItem;
class UIStoryboard;
class UIStoryboardSegue;
class UITabBarController;
class UITabBarItem;

// A screen: owns a view that it builds on first use, and hears from its container when it comes
// on screen and leaves it. Containers own their children; a child knows its parent weakly. A
// presented controller is owned by the controller that presents it until it is dismissed.
//
// Transitions (push, pop, present, dismiss) take kTransitionDuration on the main loop's clock when
// animated (the next pass in the loop's instant animation mode) and complete on the next pass when
// not; the did-appear and did-disappear calls and the completions run when they complete.
class UIViewController : public std::enable_shared_from_this<UIViewController> {
 public:
  static constexpr double kTransitionDuration = 0.35;
  // The frame a view made by loadView starts with, a portrait phone screen; containers and the
  // window resize it.
  static constexpr CGRect kDefaultViewFrame{{0, 0}, {320, 568}};

  static std::shared_ptr<UIViewController> create();
  UIViewController();
  virtual ~UIViewController();
  UIViewController(const UIViewController&) = delete;
  UIViewController& operator=(const UIViewController&) = delete;

  // The view, built on first use: loadView, then viewDidLoad, once.
  const std::shared_ptr<UIView>& view();
  bool isViewLoaded() const { return view_ != nullptr; }
  // The view without loading it; null until loaded.
  const std::shared_ptr<UIView>& viewIfLoaded() const { return view_; }
  void loadViewIfNeeded() { view(); }
  // A view given from outside counts as loaded; viewDidLoad does not run for it.
  void setView(std::shared_ptr<UIView> view);

  // Overridable steps of the life cycle. loadView makes a plain view of kDefaultViewFrame (scenes
  // build their outlets here); the others do nothing by default.
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  virtual void didReceiveMemoryWarning() {}

  // A finger's touches that nothing in the view took (no control, recogniser, row, item or scroll
  // view), in this controller's view's coordinates. A controller that follows fingers itself
  // answers true and overrides the three (the player); the default takes none.
  virtual bool takesTouches() const { return false; }
  virtual void touchesBegan(CGPoint /*point*/) {}
  virtual void touchesMoved(CGPoint /*point*/) {}
  virtual void touchesEnded(CGPoint /*point*/) {}

  // Sent by containers and the window: will-appear/will-disappear now, did- at the end (an
  // appearing view is laid out on the next pass). Each is
  // passed on to the children on screen (a navigation controller's top, a tab's selected one),
  // after this controller's own will- call and after its own did- call. A begin that does not
  // change whether the controller is on screen sends nothing.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();
  // On screen: between the start of its appearance and the start of its disappearance.
  bool isAppearing() const { return appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared; }

  // Also sets the navigation item's and the tab bar item's titles.
  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  const std::shared_ptr<UINavigationItem>& navigationItem() const { return navigationItem_; }
  const std::shared_ptr<UITabBarItem>& tabBarItem() const { return tabBarItem_; }
  void setTabBarItem(std::shared_ptr<UITabBarItem> item);

  // Containers.
  std::shared_ptr<UIViewController> parentViewController() const { return parent_.lock(); }
  // The nearest container of the kind up the parents; null when none.
  std::shared_ptr<UINavigationController> navigationController() const;
  std::shared_ptr<UITabBarController> tabBarController() const;
  // Children on screen while this controller is; containers answer theirs.
  virtual std::vector<std::shared_ptr<UIViewController>> childrenOnScreen() const { return {}; }

  // Modal presentation, full screen. The presentation belongs to the outermost container of this
  // controller (as a screen inside tabs presents over the tabs), which covers its view with the
  // presented one. Refused with a log line while the container already presents or is in a
  // transition; false then.
  bool presentViewController(std::shared_ptr<UIViewController> controller, bool animated,
                             std::function<void()> completion = {});
  // Dismisses what this controller (or its outermost container) presents, or else the presentation
  // this controller belongs to. The completion runs after the presenter's viewDidAppear; the
  // dismissed controller is released then. Refused with a log line during a transition.
  bool dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
  std::shared_ptr<UIViewController> presentedViewController() const;
  // A view over the whole window (this controller's view when in none), as another party's
  // full-screen presentation: it stays in front of every screen and goes when the presentation the
  // outermost container of this controller belongs to is dismissed, or when removed.
  void presentOverlay(const std::shared_ptr<UIView>& overlay);
  std::shared_ptr<UIViewController> presentingViewController() const;
  // A push, pop, present or dismiss of this controller or its containers has not completed yet.
  bool isInTransition() const;

  // Set before a push (in prepareForSegue): the tab bar hides while this controller, or one pushed
  // above it, is on top of its navigation stack.
  bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
  void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
  // Recorded only: scroll view insets are never adjusted.
  bool automaticallyAdjustsScrollViewInsets() const { return adjustsScrollViewInsets_; }
  void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) { adjustsScrollViewInsets_ = adjusts; }

  // Guides usable in constraints and visual formats. Top: 64 inside a navigation controller (status
  // bar and bar), 0 without. Bottom: 49 while a tab bar is shown for this controller, else 0.
  std::shared_ptr<UILayoutSupport> topLayoutGuide() const;
  std::shared_ptr<UILayoutSupport> bottomLayoutGuide() const;
  CGFloat topLayoutLength() const;
  CGFloat bottomLayoutLength() const;

  // Orientations, consulted at presentation and rotation.
  virtual bool shouldAutorotate() const { return true; }
  virtual UIInterfaceOrientationMask supportedInterfaceOrientations() const {
    return UIInterfaceOrientationMaskAllButUpsideDown;
  }
  virtual UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const {
    return UIInterfaceOrientation::Portrait;
  }

  // The class's name as written in the code, for log lines and the text dump.
  std::string className() const;

  // Scenes and segues. The storyboard is the one that made this controller (or, for one made in
  // code, the nearest one up its parents and presenters).
  std::shared_ptr<UIStoryboard> storyboard() const;
  void setStoryboard(const std::shared_ptr<UIStoryboard>& storyboard) { storyboard_ = storyboard; }
  // Makes the destination, calls prepareForSegue on this controller (the destination's view not
  // loaded yet), then pushes or presents it. An identifier the storyboard does not know is refused
  // with a log line; false then.
  bool performSegueWithIdentifier(const std::string& identifier, const std::any& sender = {});
  virtual void prepareForSegue(UIStoryboardSegue& /*segue*/, const std::any& /*sender*/) {}

 protected:
  // Containers: adopt a child (it takes this controller as parent) and let it go.
  void addChild(const std::shared_ptr<UIViewController>& child);
  static void removeFromParent(const std::shared_ptr<UIViewController>& child);
  // Runs `done` when a transition has taken its time (see the class comment).
  static void scheduleTransition(bool animated, std::function<void()> done);
  // Containers put their children's views in after viewDidLoad (which may still change the
  // children, as a tab shell removing a tab does).
  virtual void installChildViews() {}
  // A container's own transition (a push or pop) has not completed yet.
  virtual bool containerTransitionRunning() const { return false; }

 private:
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

  std::shared_ptr<UIViewController> outermostController();
  void finishPresentation(const std::shared_ptr<UIViewController>& presented, bool animated);

  std::shared_ptr<UIView> view_;
  std::string title_;
  std::shared_ptr<UINavigationItem> navigationItem_;
  std::shared_ptr<UITabBarItem> tabBarItem_;
  std::weak_ptr<UIViewController> parent_;
  std::shared_ptr<UIViewController> presented_;
  std::weak_ptr<UIViewController> presenting_;
  std::vector<std::weak_ptr<UIView>> overlays_;
  bool presentationInTransition_ = false;
  Appearance appearance_ = Appearance::Disappeared;
  bool appearanceAnimated_ = false;
  bool hidesBottomBarWhenPushed_ = false;
  bool adjustsScrollViewInsets_ = true;
  // Made on first use, as they need a weak pointer to this controller.
  mutable std::shared_ptr<UILayoutSupport> topGuide_;
  mutable std::shared_ptr<UILayoutSupport> bottomGuide_;
  std::shared_ptr<UIStoryboard> storyboard_;
};

/*
 * Runs a screen's controller: it loads the view lazily, tracks appearance states and passes them
 * to its children on screen, finds its containers through parent links, and presents and dismisses
 * other controllers over it. Presentation links and the in-transition flag live on the outermost
 * controller of a parent chain, so any child asks through it. A presentation or dismissal changes
 * the view tree at once but finishes in a callback on a later pass of the main loop. Until that
 * callback runs, isInTransition() refuses any other present or dismiss.
 */
#include "platform/ui/UIViewController.h"

#include "platform/dispatch/MainThread.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/TypeName.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITabBar.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UITabBarItem.h"
#include "platform/ui/UIWindow.h"

namespace {

// The screen turns for what is now on top of the window `view` lies in; true when it turned.
bool turnScreenForTop(const UIView& view) {
  // False with no window or no top controller; otherwise the application decides whether the
  // screen turns for that controller.
  const auto window = view.window();
  const auto top = window ? window->topViewController() : nullptr;
  return top && UIApplication::sharedApplication().turnForPresentation(*window, *top);
}

}  // namespace

std::shared_ptr<UIViewController> UIViewController::create() { return std::make_shared<UIViewController>(); }

// Every controller starts with its own navigation and tab bar items, so setTitle can always write
// to both.
UIViewController::UIViewController()
    : navigationItem_(std::make_shared<UINavigationItem>()), tabBarItem_(UITabBarItem::create()) {}

UIViewController::~UIViewController() = default;

// The view --------------------------------------------------------------------------------------

const std::shared_ptr<UIView>& UIViewController::view() {
  // Loads only once; later calls return the stored view at once, from any thread.
  if (view_) return view_;
  MainThread::assertCurrent();
  loadView();
  // An overriding loadView may leave the view null; a plain view of the default frame is made
  // then.
  if (!view_) view_ = UIView::create(kDefaultViewFrame);
  // The back link lets touches the view does not take go on to this controller.
  view_->setViewController(weak_from_this());
  // view_ is already set here, so a view() call inside viewDidLoad returns it instead of loading
  // again.
  viewDidLoad();
  installChildViews();
  return view_;
}

void UIViewController::setView(std::shared_ptr<UIView> view) {
  // Calls no viewDidLoad; a null view makes the next view() call load one again.
  view_ = std::move(view);
  if (view_) view_->setViewController(weak_from_this());
}

void UIViewController::loadView() { view_ = UIView::create(kDefaultViewFrame); }

// Appearance ------------------------------------------------------------------------------------

void UIViewController::beginAppearanceTransition(bool appearing, bool animated) {
  // A second call in the direction already under way returns at once, so neither this controller
  // nor its children hear it twice.
  if (appearing == isAppearing()) return;
  // The callbacks below may drop the last owner of this controller; the lock keeps it alive until
  // its children have been told.
  const auto keepAlive = weak_from_this().lock();
  appearance_ = appearing ? Appearance::Appearing : Appearance::Disappearing;
  appearanceAnimated_ = animated;
  if (appearing) {
    // An appearing view is laid out on the next pass, once its container has placed it.
    view()->setNeedsLayout();
    viewWillAppear(animated);
  } else {
    viewWillDisappear(animated);
  }
  // Children hear of the transition after their parent's will-callback.
  for (const auto& child : childrenOnScreen()) child->beginAppearanceTransition(appearing, animated);
}

void UIViewController::endAppearanceTransition() {
  const auto keepAlive = weak_from_this().lock();
  // Only a transition that was begun is ended; otherwise the call returns without telling the
  // children.
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(appearanceAnimated_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(appearanceAnimated_);
  } else {
    return;
  }
  for (const auto& child : childrenOnScreen()) child->endAppearanceTransition();
}

// Titles and items ------------------------------------------------------------------------------

void UIViewController::setTitle(const std::string& title) {
  // A tab bar item set later keeps its own title; only the items held now take this one.
  title_ = title;
  navigationItem_->setTitle(title);
  tabBarItem_->setTitle(title);
}

void UIViewController::setTabBarItem(std::shared_ptr<UITabBarItem> item) {
  // Null gives a fresh item, so tabBarItem_ is never null.
  tabBarItem_ = item ? std::move(item) : UITabBarItem::create();
}

// Containers ------------------------------------------------------------------------------------

namespace {

template <class T>
std::shared_ptr<T> nearestParentOf(const UIViewController& controller) {
  // Starts at the parent, never the controller itself: a navigation controller's
  // navigationController() is an enclosing one, if any.
  for (auto parent = controller.parentViewController(); parent; parent = parent->parentViewController()) {
    if (auto match = std::dynamic_pointer_cast<T>(parent)) return match;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<UINavigationController> UIViewController::navigationController() const {
  return nearestParentOf<UINavigationController>(*this);
}

std::shared_ptr<UITabBarController> UIViewController::tabBarController() const {
  return nearestParentOf<UITabBarController>(*this);
}

// Sets only the child's parent link; the child's view and appearance are left to the caller.
void UIViewController::addChild(const std::shared_ptr<UIViewController>& child) { child->parent_ = weak_from_this(); }

void UIViewController::removeFromParent(const std::shared_ptr<UIViewController>& child) { child->parent_.reset(); }

// The overlay covers the window when the view is in one, else the view itself; calling view()
// loads the view first.
void UIViewController::presentOverlay(const std::shared_ptr<UIView>& overlay) {
  MainThread::assertCurrent();
  const auto outermost = outermostController();
  const auto window = view()->window();
  const std::shared_ptr<UIView> cover = window ? std::shared_ptr<UIView>(window) : view();
  overlay->setFrame(cover->bounds());
  cover->addSubview(overlay);
  // Expired overlays are pruned, and the new one is kept weakly on the outermost controller so
  // that dismissing it removes the overlay too.
  std::erase_if(outermost->overlays_, [](const std::weak_ptr<UIView>& shown) { return shown.expired(); });
  outermost->overlays_.push_back(overlay);
}

// Follows parent links to the top; the controller itself when it has no parent.
std::shared_ptr<UIViewController> UIViewController::outermostController() {
  auto outermost = shared_from_this();
  while (auto parent = outermost->parentViewController()) outermost = parent;
  return outermost;
}

// done runs when an animation of kTransitionDuration ends, or on a later pass when not animated;
// either way after the caller has returned.
void UIViewController::scheduleTransition(bool animated, std::function<void()> done) {
  if (animated) {
    RunLoop::main().animate(kTransitionDuration, [done = std::move(done)](bool) { done(); });
  } else {
    RunLoop::main().post(std::move(done));
  }
}

// Busy when this controller or any parent has a presentation or container transition running, or
// when the controller presenting the outermost one is presenting.
bool UIViewController::isInTransition() const {
  const UIViewController* outermost = this;
  for (const UIViewController* controller = this; controller;) {
    if (controller->presentationInTransition_ || controller->containerTransitionRunning()) return true;
    outermost = controller;
    const auto parent = controller->parent_.lock();
    controller = parent.get();
  }
  const auto presenting = outermost->presenting_.lock();
  return presenting && presenting->presentationInTransition_;
}

// Presentation ----------------------------------------------------------------------------------

std::shared_ptr<UIViewController> UIViewController::presentedViewController() const {
  // A child answers with its outermost container's link, since only the outermost holds it.
  const UIViewController* outermost = this;
  while (const auto parent = outermost->parent_.lock()) outermost = parent.get();
  return outermost->presented_;
}

std::shared_ptr<UIViewController> UIViewController::presentingViewController() const {
  const UIViewController* outermost = this;
  while (const auto parent = outermost->parent_.lock()) outermost = parent.get();
  return outermost->presenting_.lock();
}

bool UIViewController::presentViewController(std::shared_ptr<UIViewController> controller, bool animated,
                                             std::function<void()> completion) {
  MainThread::assertCurrent();
  // Each refusal below logs a warning and changes nothing.
  if (!controller) return false;
  const auto presenter = outermostController();
  if (presenter->presented_) {
    NSLog("Warning: Attempt to present %@ on %@ which is already presenting %@", controller->className(),
          presenter->className(), presenter->presented_->className());
    return false;
  }
  if (presenter->isInTransition() || isInTransition()) {
    NSLog("Warning: Attempt to present %@ on %@ while a presentation or a transition is in progress!",
          controller->className(), presenter->className());
    return false;
  }
  // A controller that is a child, already presented, or the presenter itself is refused.
  if (controller->parentViewController() || controller->presenting_.lock() || controller == presenter) {
    NSLog("Application tried to present %@, which is already shown", controller->className());
    return false;
  }
  presenter->presented_ = controller;
  controller->presenting_ = presenter;
  // Links and the flag are set before loading, so a present from the new controller's viewDidLoad
  // is refused.
  presenter->presentationInTransition_ = true;

  // Loaded first: what the presented screen does on loading may change the window's rule.
  const auto& shown = controller->view();
  // A presenter whose view never loaded or sits in no tree gets no view placed; the links and
  // callbacks still run.
  const auto covered = presenter->view_;
  if (covered && covered->superview()) {
    // The covered view keeps its size: it leaves the window when the presentation completes.
    const bool turned = turnScreenForTop(*covered);
    // A turned screen gives the shown view the superview's whole bounds; otherwise it takes the
    // covered view's frame, e.g. 0,0,320x480 stays 0,0,320x480.
    shown->setFrame(turned ? covered->superview()->bounds() : covered->frame());
    covered->superview()->insertSubviewAboveSubview(shown, covered);
  }
  // Appearance callbacks run only when the presenter is appearing; a presentation from one off
  // screen only links and places.
  const bool onScreen = presenter->isAppearing();
  if (onScreen) {
    presenter->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
  }
  scheduleTransition(animated, [presenter, controller, covered, onScreen, completion = std::move(completion)] {
    presenter->presentationInTransition_ = false;
    // A full-screen presentation takes the covered view out of the window until it is dismissed.
    if (covered && controller->view_->superview()) covered->removeFromSuperview();
    if (onScreen) {
      presenter->endAppearanceTransition();
      controller->endAppearanceTransition();
    }
    if (completion) completion();
  });
  return true;
}

bool UIViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
  MainThread::assertCurrent();
  const auto outermost = outermostController();
  auto presenter = outermost;
  // Called on a presenter it dismisses what it presents; called on a controller that presents
  // nothing it dismisses that controller from its own presenter.
  auto presented = outermost->presented_;
  if (!presented) {
    presenter = outermost->presenting_.lock();
    presented = outermost;
  }
  // Neither presenting nor presented: nothing to dismiss.
  if (!presenter) return false;
  if (presenter->isInTransition() || presented->isInTransition()) {
    NSLog("Warning: Attempt to dismiss from %@ while a presentation or a transition is in progress!",
          presenter->className());
    return false;
  }
  // Whatever the dismissed controller presents in turn goes with it; the top one is on screen.
  std::vector<std::shared_ptr<UIViewController>> chain{presented};
  while (chain.back()->presented_) chain.push_back(chain.back()->presented_);
  const auto top = chain.back();
  presenter->presentationInTransition_ = true;

  const auto& bottomView = presented->view_;
  // The presenter's view, taken out of the window at presentation, goes back just beneath the
  // dismissed view so it shows as that one leaves.
  if (presenter->view_ && !presenter->view_->superview() && bottomView && bottomView->superview()) {
    bottomView->superview()->insertSubviewBelowSubview(presenter->view_, bottomView);
  }
  const bool onScreen = top->isAppearing();
  if (onScreen) {
    top->beginAppearanceTransition(false, animated);
    presenter->beginAppearanceTransition(true, animated);
  }
  scheduleTransition(animated, [presenter, chain, top, onScreen, completion = std::move(completion)] {
    for (const auto& controller : chain) {
      // Each controller of the chain loses its view from the tree, its overlays and both
      // presentation links.
      if (controller->view_) controller->view_->removeFromSuperview();
      for (const auto& overlay : controller->overlays_) {
        if (const auto shown = overlay.lock()) shown->removeFromSuperview();
      }
      controller->overlays_.clear();
      controller->presented_.reset();
      controller->presenting_.reset();
    }
    presenter->presented_.reset();
    presenter->presentationInTransition_ = false;
    // The screen turns back once the dismissed screens have gone, so they never lay out turned.
    if (presenter->view_) turnScreenForTop(*presenter->view_);
    if (onScreen) {
      top->endAppearanceTransition();
      presenter->endAppearanceTransition();
    }
    if (completion) completion();
  });
  return true;
}

// Layout guides ---------------------------------------------------------------------------------

std::shared_ptr<UILayoutSupport> UIViewController::topLayoutGuide() const {
  // Made on first request and kept, so constraints on the guide keep one object.
  if (!topGuide_) topGuide_ = std::make_shared<UILayoutSupport>(weak_from_this(), UILayoutSupport::Edge::Top);
  return topGuide_;
}

std::shared_ptr<UILayoutSupport> UIViewController::bottomLayoutGuide() const {
  if (!bottomGuide_) bottomGuide_ = std::make_shared<UILayoutSupport>(weak_from_this(), UILayoutSupport::Edge::Bottom);
  return bottomGuide_;
}

CGFloat UIViewController::topLayoutLength() const {
  // Any navigation controller above gives the status bar and navigation bar heights, fixed
  // constants.
  return navigationController() ? UINavigationBar::kStatusBarHeight + UINavigationBar::kHeight : 0;
}

CGFloat UIViewController::bottomLayoutLength() const {
  const auto tabs = tabBarController();
  // The tab bar height counts only when the tab controller shows its bar for this controller.
  return tabs && tabs->showsTabBarFor(*this) ? UITabBar::kHeight : 0;
}

// Names, scenes and segues ----------------------------------------------------------------------

std::string UIViewController::className() const { return TypeName::of(typeid(*this)); }

std::shared_ptr<UIStoryboard> UIViewController::storyboard() const {
  // Its own storyboard first, then each parent's, or the presenter's where there is no parent.
  for (const UIViewController* controller = this; controller;) {
    if (controller->storyboard_) return controller->storyboard_;
    auto next = controller->parent_.lock();
    if (!next) next = controller->presenting_.lock();
    controller = next.get();
  }
  return nullptr;
}

bool UIViewController::performSegueWithIdentifier(const std::string& identifier, const std::any& sender) {
  const auto board = storyboard();
  // No storyboard or no segue of that identifier logs and returns false.
  auto segue = board ? board->makeSegue(identifier, shared_from_this()) : nullptr;
  if (!segue) {
    NSLog("Receiver (%@) has no segue with identifier '%@'", className(), identifier);
    return false;
  }
  // prepareForSegue runs before the segue is recorded and its destination shown.
  prepareForSegue(*segue, sender);
  board->recordPerformed(*segue, sender);
  const auto& destination = segue->destinationViewController();
  if (segue->kind() == UIStoryboardSegueKind::Modal) return presentViewController(destination, true);
  // A navigation controller pushes onto its own stack; any other controller uses the nearest one
  // above it.
  const auto navigation = std::dynamic_pointer_cast<UINavigationController>(shared_from_this());
  const auto stack = navigation ? navigation : navigationController();
  if (!stack) {
    NSLog("Push segue '%@' from %@ needs a navigation controller", identifier, className());
    return false;
  }
  return stack->pushViewController(destination, true);
}

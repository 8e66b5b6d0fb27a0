/*
 * Drives a window as a finger and keyboard would, answering each action with nullopt or a failure
 * text. Most actions first check the alert stack, since a shown alert takes every touch, then find
 * views through the ViewDriver over the window, check with isVisible that they really show on
 * screen, and deliver the tap, drag, wheel or keys. Views showing a text are found by exact text
 * first, then by leading text. dump joins the view tree's dump, each view noted with its frame in
 * window points, to the front alert and its buttons.
 */
#include "platform/ui/TouchScreen.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/foundation/Utf8.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIKeyInput.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITabBar.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

namespace {

// Only the content size is compared with the bounds; the current offset plays no part, so a view
// already at its end still counts as scrolling that way.
bool scrollsAlong(const UIScrollView& view, SwipeDirection direction) {
  const CGSize bounds = view.bounds().size;
  const CGSize content = view.contentSize();
  if (direction == SwipeDirection::Left || direction == SwipeDirection::Right) return content.width > bounds.width;
  // A refresh header can be pulled down even when the content fits.
  return content.height > bounds.height || view.refreshHeader() != nullptr;
}

// The finger's way across the screen for a swipe over the given size.
CGPoint fingerTranslation(SwipeDirection direction, CGSize size) {
  const CGFloat across = size.width * TouchScreen::kSwipeFraction;
  const CGFloat down = size.height * TouchScreen::kSwipeFraction;
  switch (direction) {
    case SwipeDirection::Up:
      // Up moves the finger towards smaller y, down towards larger.
      return {0, -down};
    case SwipeDirection::Down:
      return {0, down};
    case SwipeDirection::Left:
      return {-across, 0};
    case SwipeDirection::Right:
      return {across, 0};
  }
  // Reached only for a value outside the enum's four directions.
  return {};
}

std::string noViewShows(const std::string& text) { return "no visible view shows \"" + text + "\""; }

// Coordinates are truncated towards zero, so 12.9 prints as 12.
std::string pointText(CGPoint point) { return std::to_string(static_cast<long>(point.x)) + " " + std::to_string(static_cast<long>(point.y)); }

// A number as the dump writes it: whole points without a fraction.
std::string coordinate(CGFloat value) {
  const long whole = static_cast<long>(std::lround(value));
  // For example 12.004 prints as 12, while 12.26 rounds to 12.3, to_string gives "12.300000", and
  // the cut after one decimal leaves "12.3".
  if (std::fabs(value - static_cast<CGFloat>(whole)) < 0.01) return std::to_string(whole);
  std::string text = std::to_string(std::round(value * 10) / 10);
  return text.substr(0, text.find('.') + 2);
}

// The offset kept within the content, as a wheel leaves it: no pull past either end.
CGPoint withinContent(const UIScrollView& view, CGPoint offset) {
  const CGSize size = view.bounds().size, content = view.contentSize();
  // When the content is no larger than the view the upper bound is 0, so the offset is held at 0
  // on that axis.
  return {std::clamp<CGFloat>(offset.x, 0, std::max<CGFloat>(0, content.width - size.width)),
          std::clamp<CGFloat>(offset.y, 0, std::max<CGFloat>(0, content.height - size.height))};
}

// An alert is modal: while one is shown, nothing else takes a finger.
TouchScreen::Failure alertInFront() {
  const auto top = AlertStack::shared().top();
  if (!top) return std::nullopt;
  // Only the topmost alert matters; its title goes into the failure text.
  return "the alert \"" + top->title() + "\" is in front: tap one of its buttons";
}

// The switch of the table row the view is part of, when the row has one: its text stands for it.
std::shared_ptr<UISwitch> rowSwitchOf(const std::shared_ptr<UIView>& view) {
  for (auto current = view; current; current = current->superview()) {
    // Meeting a switch on the way up means the tap already lands on a switch, so no other one
    // replaces it.
    if (std::dynamic_pointer_cast<UISwitch>(current)) return nullptr;  // the switch itself
    if (!std::dynamic_pointer_cast<UITableViewCell>(current)) continue;
    // The walk stops at the innermost cell, and the first switch found inside it stands for the
    // row.
    const auto switches = ViewDriver(current).findAll<UISwitch>();
    return switches.empty() ? nullptr : switches.front();
  }
  return nullptr;
}


// A finger moving from one point to another in even steps, the last one on the end point.
std::vector<CGPoint> fingerPath(CGPoint from, CGPoint to) {
  std::vector<CGPoint> points;
  // Steps start at 1, so the start point is not repeated; if kDragSteps were 4, a path from (0,0)
  // to (100,0) would be 25, 50, 75 and 100.
  for (int step = 1; step <= TouchScreen::kDragSteps; ++step) {
    const CGFloat done = static_cast<CGFloat>(step) / TouchScreen::kDragSteps;
    points.push_back({from.x + (to.x - from.x) * done, from.y + (to.y - from.y) * done});
  }
  return points;
}

bool isRelated(const UIView& one, const UIView& other) {
  // Either view may hold the other, so a tap landing on a child of the matched view, or on a view
  // around it, counts as reaching it.
  return one.isDescendantOfView(&other) || other.isDescendantOfView(&one);
}

// The keyboard's keys reach the first responder when it takes key input.
TouchScreen::Failure pressKeys(const UIWindow& window,
                               const std::function<void(UIView& responder, UIKeyInput& input)>& press) {
  const auto responder = window.firstResponder();
  // The failures name what is missing: no responder at all, or one whose class does not take key
  // input.
  if (!responder) return "no first responder takes the keys";
  const auto input = std::dynamic_pointer_cast<UIKeyInput>(responder);
  if (!input) return "the first responder (" + responder->className() + ") takes no key input";
  press(*responder, *input);
  return std::nullopt;
}

}  // namespace

// driver_ is built from window_, so window_ must come before it in the member order for this
// initialiser to see a set pointer.
TouchScreen::TouchScreen(std::shared_ptr<UIWindow> window) : window_(std::move(window)), driver_(window_) {}

std::string TouchScreen::dump() const {
  const auto note = [this](const UIView& view) {
    // Frames are given in window points, so views at different depths can be compared directly.
    const CGRect frame = view.convertRectToView(view.bounds(), window_.get());
    std::string text = "(" + coordinate(frame.minX()) + "," + coordinate(frame.minY()) + " " +
                       coordinate(frame.width()) + "x" + coordinate(frame.height()) + ")";
    // Views that fail isVisible are still listed, only marked.
    if (!isVisible(view)) text += " [off-screen]";
    return text;
  };
  return driver_.dump(note) + alertDump();
}

// The newest alert or action sheet is in front of everything, one line per button under its own.
std::string TouchScreen::alertDump() {
  // Only the front alert is written; the ones under it stay out of the dump.
  const auto top = AlertStack::shared().top();
  if (!top) return {};
  std::string text;
  if (const auto alert = std::dynamic_pointer_cast<UIAlertView>(top)) {
    text = "UIAlertView \"" + alert->title() + "\" \"" + alert->message() + "\"\n";
  } else {
    text = "UIActionSheet \"" + top->title() + "\"\n";
  }
  const auto sheet = std::dynamic_pointer_cast<UIActionSheet>(top);
  const auto& titles = top->buttons().titles();
  for (size_t index = 0; index < titles.size(); ++index) {
    // Only an action sheet has a destructive button; for an alert view the cast gives null and no
    // button is marked.
    const bool destructive = sheet && sheet->destructiveButtonIndex() == static_cast<long>(index);
    text += "  UIButton \"" + titles[index] + "\"" + (destructive ? " [destructive]" : "") + "\n";
  }
  return text;
}

TouchScreen::Failure TouchScreen::tap(const std::string& text) {
  // A shown alert takes every tap: only its buttons answer.
  if (const auto top = AlertStack::shared().top()) {
    if (AlertStack::shared().answer(text)) return std::nullopt;
    // When no button matches, the alert stays in front and the failure names it.
    return "the alert \"" + top->title() + "\" has no button \"" + text + "\"";
  }
  const auto shown = visibleViewsShowing(text);
  if (shown.empty()) return noViewShows(text);
  // The first shown view whose centre a tap would reach, itself or a relative taking it, is
  // preferred; when every match is covered, the first match is used anyway.
  const auto reached = std::find_if(shown.begin(), shown.end(), [this](const auto& view) {
    const auto receiver = driver_.tapReceiverAt(centreOf(*view));
    return receiver && isRelated(*receiver, *view);
  });
  auto target = reached != shown.end() ? *reached : shown.front();
  // A tap on a row's text goes to the row's switch instead, but only when that switch is itself
  // visible.
  if (const auto rowSwitch = rowSwitchOf(target); rowSwitch && isVisible(*rowSwitch)) target = rowSwitch;
  // When the view driver takes no tap, the centre is offered to a controller that follows touches
  // itself.
  if (!driver_.tap(*target) && !touch(centreOf(*target))) {
    return "nothing takes a tap on \"" + text + "\"";
  }
  return std::nullopt;
}

TouchScreen::Failure TouchScreen::tapAt(CGPoint point) {
  // The bounds check runs before the alert check, so a point outside the window fails even while
  // an alert is shown.
  if (!window_->bounds().contains(point)) return "the point " + pointText(point) + " is outside the window";
  // A shown alert takes every finger: only a tap on one of its buttons does anything.
  if (AlertStack::shared().answerAt(point, window_->bounds().size)) return std::nullopt;
  // A point that missed the alert's buttons ends here, failing with the alert's title.
  if (auto failure = alertInFront()) return failure;
  if (driver_.tapAt(point) || touch(point)) return std::nullopt;
  return "nothing takes a tap at " + pointText(point);
}

TouchScreen::Failure TouchScreen::drag(CGPoint from, CGPoint to, double seconds) {
  std::unique_ptr<FingerDrag> finger;
  // beginDrag leaves finger null on any failure, so it is only used after success.
  if (auto failure = beginDrag(from, finger)) return failure;
  for (const CGPoint point : fingerPath(from, to)) finger->moveTo(point);
  // The release velocity is the average over the whole drag: 200 points in 0.5 seconds lifts at
  // 400 points a second.
  finger->lift(to, {(to.x - from.x) / seconds, (to.y - from.y) / seconds});
  return std::nullopt;
}

TouchScreen::Failure TouchScreen::beginDrag(CGPoint from, std::unique_ptr<FingerDrag>& finger) {
  // Resetting first means a caller never keeps a finger from an earlier drag when this one fails.
  finger.reset();
  if (auto failure = alertInFront()) return failure;
  if (!window_->bounds().contains(from)) return "the point " + pointText(from) + " is outside the window";
  finger = FingerDrag::start(window_, from);
  if (!finger) return "nothing takes a drag at " + pointText(from);
  return std::nullopt;
}

TouchScreen::Failure TouchScreen::scrollAt(CGPoint point, CGPoint delta) {
  if (auto failure = alertInFront()) return failure;
  if (!window_->bounds().contains(point)) return "the point " + pointText(point) + " is outside the window";
  // A drag of one step that the finger leaves at rest, so that the delegate hears it as one.
  const auto wheelDrag = [](UIScrollView& scrollView, CGPoint translation) {
    ViewDriver::drag(scrollView, translation, 1);
    ViewDriver::release(scrollView);
  };
  // Innermost first.
  std::vector<std::shared_ptr<UIScrollView>> scrollViews;
  // The walk goes from the hit view up to the window, so the list is innermost first; a disabled
  // scroll view is skipped, but the views around it are still tried.
  for (auto view = window_->hitTest(point); view; view = view->superview()) {
    auto scrollView = std::dynamic_pointer_cast<UIScrollView>(view);
    if (scrollView && scrollView->isScrollEnabled()) scrollViews.push_back(std::move(scrollView));
  }
  for (const auto& scrollView : scrollViews) {
    const CGPoint offset = scrollView->contentOffset();
    // For example, offset y 100 and delta y 50, with 800 of content in a 500-high view, give a
    // target of 150; at offset 300 the target stays 300, and the next view out is tried.
    const CGPoint target = withinContent(*scrollView, {offset.x + delta.x, offset.y + delta.y});
    // At its end along the wheel: the scroll view around it takes the turn.
    if (target == offset) continue;
    // The finger's translation is the offset change turned around: moving the offset down by 50 is
    // a finger move of -50.
    wheelDrag(*scrollView, {offset.x - target.x, offset.y - target.y});
    return std::nullopt;
  }
  // Everything under the pointer is at its end: the innermost list is pulled past its end, as a
  // finger would pull it, and springs back; that pull is what asks a list for its next page.
  if (delta.y > 0) {
    for (const auto& scrollView : scrollViews) {
      // Only content taller than the view is pulled; a list that fits is passed over.
      if (scrollView->contentSize().height <= scrollView->bounds().height()) continue;
      // The finger moves up by the full wheel delta, past the end of the content.
      wheelDrag(*scrollView, {0, -delta.y});
      return std::nullopt;
    }
  }
  return "nothing under " + pointText(point) + " scrolls that way";
}

// A tap for the controller that follows fingers itself: its touches begin and end at the point.
bool TouchScreen::touch(CGPoint point) const {
  // The controller is found from the window point, and the point is converted into its view's
  // coordinates before the touches are sent.
  const auto controller = FingerDrag::touchTakerAt(*window_, point);
  if (!controller) return false;
  const CGPoint local = window_->convertPointToView(point, controller->viewIfLoaded().get());
  // A begin and an end at one point, with no move between, is what makes this a tap.
  controller->touchesBegan(local);
  controller->touchesEnded(local);
  return true;
}

TouchScreen::Failure TouchScreen::tapTab(size_t number) {
  // The outermost tab bar: the root's.
  const auto bar = driver_.find<UITabBar>();
  // find gives the first tab bar in the tree, taken as the root's; one that is not visible counts
  // as none.
  if (!bar || !isVisible(*bar)) return "no tab bar on screen";
  const size_t count = bar->buttons().size();
  // Tabs are numbered from 1 here and from 0 in the driver: tab 1 of 3 is index 0, while 0 and 4
  // both fail.
  if (number < 1 || number > count) {
    return "no tab " + std::to_string(number) + " (the tab bar has " + std::to_string(count) + ")";
  }
  if (!driver_.tapTab(number - 1)) return "nothing takes a tap on tab " + std::to_string(number);
  return std::nullopt;
}

TouchScreen::Failure TouchScreen::back() {
  if (auto failure = alertInFront()) return failure;
  // The search is narrowed to the top controller's view when it is loaded and inside the window,
  // so bars of controllers behind it are not found; otherwise the whole window is searched.
  std::shared_ptr<UIView> screen = window_;
  if (const auto top = window_->topViewController(); top && top->isViewLoaded()) {
    if (const auto& view = top->viewIfLoaded(); view->isDescendantOfView(window_.get())) screen = view;
  }
  std::shared_ptr<UINavigationBar> frontmost;
  for (const auto& bar : ViewDriver(screen).findAll<UINavigationBar>()) {
    // The last visible bar in findAll's order is kept as the frontmost.
    if (isVisible(*bar)) frontmost = bar;
  }
  const auto button = frontmost ? frontmost->backButton() : nullptr;
  if (!button || !isVisible(*button)) return "nothing to go back to";
  if (!driver_.tap(*button)) return "nothing takes a tap on the back button";
  return std::nullopt;
}

TouchScreen::Failure TouchScreen::type(const std::string& text) {
  return pressKeys(*window_, [&text](UIView& responder, UIKeyInput& input) {
    // Characters are inserted one by one, so the responder handles each key on its own before the
    // next is tried.
    for (const auto& character : Utf8::characters(text)) {
      // A key press may end the editing (a delegate that resigns); later keys go nowhere.
      if (!responder.isFirstResponder()) return;
      input.insertText(character);
    }
  });
}

TouchScreen::Failure TouchScreen::deleteBackward() {
  return pressKeys(*window_, [](UIView&, UIKeyInput& input) { input.deleteBackward(); });
}

TouchScreen::Failure TouchScreen::pressReturn() {
  return pressKeys(*window_, [](UIView&, UIKeyInput& input) { input.returnKeyPressed(); });
}

TouchScreen::Failure TouchScreen::swipe(SwipeDirection direction, const std::string& over) {
  const CGRect screen = window_->bounds();
  CGPoint start{screen.midX(), screen.midY()};
  // Without a text the swipe starts at the window's centre; with one, at the centre of the first
  // visible view showing it.
  if (!over.empty()) {
    const auto shown = visibleViewsShowing(over);
    if (shown.empty()) return noViewShows(over);
    start = centreOf(*shown.front());
  }
  // A sideways swipe over a table row that offers delete is handled there and never scrolls.
  if (swipeAcrossRow(direction, start)) return std::nullopt;
  const auto scrollView = scrollViewFor(direction, start);
  if (!scrollView) return "no scroll view on screen";
  // The finger's way is measured on the part of the scroll view inside the window, not on its full
  // size.
  const CGPoint finger = fingerTranslation(direction, visibleSize(*scrollView));
  ViewDriver::drag(*scrollView, finger);
  // The content offset moves against the finger, and so does the release's velocity.
  ViewDriver::release(*scrollView, {.velocity = {-finger.x / kSwipeDuration, -finger.y / kSwipeDuration}});
  return std::nullopt;
}

bool TouchScreen::swipeAcrossRow(SwipeDirection direction, CGPoint start) const {
  if (direction != SwipeDirection::Left && direction != SwipeDirection::Right) return false;
  std::shared_ptr<UITableViewCell> cell;
  for (auto view = window_->hitTest(start); view; view = view->superview()) {
    // The first cell met on the way up is kept, and the first table above it decides.
    if (!cell) {
      cell = std::dynamic_pointer_cast<UITableViewCell>(view);
      continue;
    }
    const auto table = std::dynamic_pointer_cast<UITableView>(view);
    if (!table) continue;
    // A table that itself scrolls sideways, or offers no delete, leaves the swipe to scrolling.
    if (scrollsAlong(*table, direction) || !table->offersDelete()) return false;
    const auto path = table->indexPathForCell(*cell);
    if (!path) return false;
    // A right swipe hides the delete confirmation and counts as handled.
    if (direction == SwipeDirection::Right) {
      table->hideDeleteConfirmation();
      return true;
    }
    // A left swipe asks the table to reveal the row's confirmation, and its answer says whether
    // the swipe was taken.
    return table->revealDeleteConfirmation(*path);
  }
  return false;
}

bool TouchScreen::isVisible(const UIView& view) const {
  const CGRect bounds = view.bounds();
  CGPoint centre{bounds.midX(), bounds.midY()};
  // held keeps each superview alive while current points into it, since superview() hands back a
  // shared pointer.
  std::shared_ptr<const UIView> held;
  for (const UIView* current = &view;;) {
    // The view's centre is carried up to the window; at every level the view must not be hidden,
    // must have alpha of at least 0.01 and must hold the point in its bounds, so a view scrolled
    // out of any ancestor fails.
    if (current->isHidden() || current->alpha() < 0.01 || !current->bounds().contains(centre)) return false;
    if (current == window_.get()) return true;
    auto parent = current->superview();
    // A view whose chain ends before the window is not in it, and so is not visible.
    if (!parent) return false;
    centre = current->convertPointToView(centre, parent.get());
    held = std::move(parent);
    current = held.get();
  }
}

CGPoint TouchScreen::centreOf(const UIView& view) const {
  const CGRect bounds = view.bounds();
  // The centre is returned in window points, as taps and hit tests take it.
  return view.convertPointToView({bounds.midX(), bounds.midY()}, window_.get());
}

bool TouchScreen::shows(const std::string& text) const {
  constexpr std::string_view kViewPrefix = "view=";
  // A text starting with view= is matched against the dump: "view=UIButton" asks dumpShows about
  // "UIButton".
  if (text.starts_with(kViewPrefix)) return driver_.dumpShows(text.substr(kViewPrefix.size()));
  return !visibleViewsShowing(text).empty();
}

std::vector<std::shared_ptr<UIView>> TouchScreen::visibleViewsShowing(const std::string& text) const {
  const auto visibleOf = [this](std::vector<std::shared_ptr<UIView>> views) {
    std::erase_if(views, [this](const auto& view) { return !isVisible(*view); });
    return views;
  };
  auto exact = visibleOf(driver_.findByText(text));
  // Leading text is tried only when no visible view shows the text exactly: "Sav" finds a "Save"
  // button only when nothing reads "Sav".
  return exact.empty() ? visibleOf(driver_.findByLeadingText(text)) : exact;
}

std::shared_ptr<UIScrollView> TouchScreen::scrollViewFor(SwipeDirection direction, CGPoint start) const {
  std::vector<std::shared_ptr<UIScrollView>> candidates;
  // These are the enabled scroll views under the start point, innermost first.
  for (auto view = window_->hitTest(start); view; view = view->superview()) {
    const auto scrollView = std::dynamic_pointer_cast<UIScrollView>(view);
    if (scrollView && scrollView->isScrollEnabled()) candidates.push_back(scrollView);
  }
  if (candidates.empty()) {
    // When none lies under the point, every enabled and visible scroll view is tried, the last
    // found first.
    const auto all = driver_.findAll<UIScrollView>();
    std::copy_if(all.rbegin(), all.rend(), std::back_inserter(candidates),
                 [this](const auto& scrollView) { return scrollView->isScrollEnabled() && isVisible(*scrollView); });
  }
  if (candidates.empty()) return nullptr;
  const auto along = std::find_if(candidates.begin(), candidates.end(),
                                  [direction](const auto& scrollView) { return scrollsAlong(*scrollView, direction); });
  // The first candidate that can scroll along the swipe wins; otherwise the first candidate of all
  // is used.
  return along != candidates.end() ? *along : candidates.front();
}

CGSize TouchScreen::visibleSize(const UIView& view) const {
  const CGRect bounds = view.bounds();
  // Only the origin is converted and the bounds' size is kept as it is; the result is the part of
  // the view inside the window, empty when it lies wholly outside.
  const CGRect onScreen{view.convertPointToView(bounds.origin, window_.get()), bounds.size};
  return onScreen.intersection(window_->bounds()).size;
}

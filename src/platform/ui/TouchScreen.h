#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/FingerDrag.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ViewDriver.h"

class UIScrollView;
class UIView;
class UIWindow;

// Where a swipe's finger moves: "up" moves the content up, as on a phone.
enum class SwipeDirection { Up, Down, Left, Right };

// A window's screen under a person's finger and keyboard: every touch goes through hit-testing
// from the window, every key to the window's first responder, so the app sees only what a person
// could do. A view counts as visible when neither it nor an ancestor is hidden or transparent and
// its centre lies within the bounds of each ancestor (on screen, not scrolled out of view).
// Main thread only.
class TouchScreen {
 public:
  // What went wrong, in a line a person reads; nothing when the action was done.
  using Failure = std::optional<std::string>;

  // Most of a scroll view's visible size is what a swipe moves, in this time.
  static constexpr CGFloat kSwipeFraction = 0.8;
  static constexpr double kSwipeDuration = 0.2;
  // How many moves a drag's finger makes on its way.
  static constexpr int kDragSteps = 8;

  explicit TouchScreen(std::shared_ptr<UIWindow> window);

  // The window's text dump, each line ending in the view's frame in window coordinates
  // "(x,y wxh)" and "[off-screen]" for a view a tap cannot reach (see above); then the alert or
  // action sheet in front, with its buttons.
  std::string dump() const;
  // While an alert or action sheet is shown, a tap answers its button with the text, and nothing
  // else takes a finger (an alert is modal: tapAt, drag and back fail). Otherwise: taps the centre
  // of the first visible view showing the text (see ViewDriver::findByText; when none does, one
  // whose text starts with it) that the tap reaches, reading the tree back to front; when the tap
  // reaches none of them (each is covered), the centre of the first one, where whatever covers it
  // takes the tap. The text of a table row that holds a switch stands for the switch.
  Failure tap(const std::string& text);
  // A tap at a point of the window: what takes it (see ViewDriver::tapAt), else the controller
  // that follows fingers itself (touches began and ended there).
  Failure tapAt(CGPoint point);
  // A finger put down at one point of the window and lifted at another, moving in kDragSteps even
  // steps over the seconds: an enabled slider under it follows it, else a view that takes fingers
  // itself (FingerInput) gets the whole drag, else the innermost scroll view that scrolls, left at
  // the drag's speed, else the controller that follows fingers itself.
  Failure drag(CGPoint from, CGPoint to, double seconds);
  // The same drag as it happens, for a pointer: the finger goes down at the point, and the drag
  // made moves what takes it (chosen as above) at each move; null, with the reason, when nothing does.
  Failure beginDrag(CGPoint from, std::unique_ptr<FingerDrag>& finger);
  // A wheel's turn under the pointer: the innermost scroll view there that scrolls and is not at its
  // end along the delta moves its content by the delta (content-offset points), kept within the
  // content, as a drag of one step released at rest. A turn down that finds every one at its end
  // pulls the innermost one that scrolls down past its end instead, as a finger's drag would.
  Failure scrollAt(CGPoint point, CGPoint delta);
  // Taps the tab's button on the window's tab bar; number 1 is the leftmost tab.
  Failure tapTab(size_t number);
  // Taps the back button of the frontmost navigation bar of the frontmost screen (a presented one
  // when shown).
  Failure back();
  // Key presses into the first responder: one per character, while it stays first responder.
  Failure type(const std::string& text);
  Failure deleteBackward();
  Failure pressReturn();
  // A finger drags a scroll view by most of its visible size, then leaves it at a swipe's speed.
  // The finger starts at the screen's centre, or on the first visible view showing the text `over`.
  // The scroll view is the innermost one under the finger, else the frontmost visible one; among
  // those, one that can scroll along the swipe comes first. A sideways swipe across a row of a table
  // that offers delete and does not scroll sideways brings out the row's delete button (left) or
  // puts it away (right) instead.
  Failure swipe(SwipeDirection direction, const std::string& over = {});
  // Whether a visible view shows the text, as tap() would find it; for "view=" and a class name
  // (perhaps followed by the start of what the view shows), whether the dump has such a view (see
  // ViewDriver::dumpShows).
  bool shows(const std::string& text) const;

 private:
  static std::string alertDump();
  bool isVisible(const UIView& view) const;
  // A tap for the controller that follows fingers under the point; false when none does.
  bool touch(CGPoint point) const;
  // True when the swipe was one across a table row (see swipe).
  bool swipeAcrossRow(SwipeDirection direction, CGPoint start) const;
  CGPoint centreOf(const UIView& view) const;
  std::vector<std::shared_ptr<UIView>> visibleViewsShowing(const std::string& text) const;
  std::shared_ptr<UIScrollView> scrollViewFor(SwipeDirection direction, CGPoint start) const;
  CGSize visibleSize(const UIView& view) const;

  std::shared_ptr<UIWindow> window_;
  ViewDriver driver_;
};

#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/ui/DisplayDamage.h"
#include "platform/ui/UIView.h"

class UIViewController;

// The app's window. Its root controller's view lies at the back of it, under anything else added
// to the window (a splash container). The first makeKeyAndVisible loads the root's view at once
// (viewDidLoad runs inside the call), sizes it to the window and tells the root it appeared; later
// calls do nothing.
class UIWindow : public UIView {
 public:
  static std::shared_ptr<UIWindow> create(const CGRect& frame);
  explicit UIWindow(const CGRect& frame);

  const std::shared_ptr<UIViewController>& rootViewController() const { return root_; }
  // A new root on a visible window takes the old one's place at once.
  void setRootViewController(std::shared_ptr<UIViewController> controller);

  void makeKeyAndVisible();
  bool isKeyWindow() const { return visible_; }

  // The controller whose orientations count: the root, or the last one presented over it.
  std::shared_ptr<UIViewController> topViewController() const;

  // The view that key input goes to (see UIView::becomeFirstResponder); null when none, or when it
  // has left this window since.
  std::shared_ptr<UIView> firstResponder() const;

  // Counts the changes to what the window shows (see UIView::setNeedsDisplay): a drawn window
  // paints again when it has moved on. Main thread.
  uint64_t displayGeneration() const { return displayGeneration_; }
  // Where the window changed since the damage was last taken. The one painter that keeps a
  // picture of the window (ScreenRefresher) takes it when it paints; painting whole for any other
  // reason leaves it.
  const DisplayDamage& damage() const { return damage_; }
  DisplayDamage takeDamage() const;

 private:
  friend class UIView;  // becomes and resigns the first responder, notes display changes

  void installRoot();
  // A rectangle in the window's points, or the whole window.
  void noteDamage(const std::optional<CGRect>& rect) const;

  std::shared_ptr<UIViewController> root_;
  bool visible_ = false;
  std::weak_ptr<UIView> firstResponder_;
  // A count of changes, not state of the view tree: painting a const window may not change it.
  mutable uint64_t displayGeneration_ = 0;
  mutable DisplayDamage damage_;
};

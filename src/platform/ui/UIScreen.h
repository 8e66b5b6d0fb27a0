#pragma once

#include <functional>

#include "platform/ui/Geometry.h"
#include "platform/ui/UIInterfaceOrientation.h"

// The phone's screen and the orientation of the interface on it: the one owner of the current
// orientation, which everything that shows the screen reads. Its bounds follow the interface
// orientation: a landscape interface has the long side as its width. A device turn or force turns
// the interface only to an orientation that the supported-orientations rule allows (the
// application installs the rule of its window); without a rule every orientation but upside down
// is allowed. A presentation turns it to what the presented screen needs (turnTo). The turn
// listener hears of every change (the application fits its window to the new bounds).
// Main thread only. Tests configure the size and scale and reset it between tests.
class UIScreen {
 public:
  using OrientationRule = std::function<UIInterfaceOrientationMask()>;
  using TurnListener = std::function<void()>;

  static constexpr CGSize kDefaultPortraitSize{320, 568};
  static constexpr CGFloat kDefaultScale = 2;

  static UIScreen& mainScreen();

  CGRect bounds() const;
  CGFloat scale() const { return scale_; }
  UIInterfaceOrientation interfaceOrientation() const { return interfaceOrientation_; }

  // Turns the interface when the rule allows the orientation; false (and no change) otherwise.
  bool rotateTo(UIInterfaceOrientation orientation);
  // Turns the interface whatever the rule says (a presentation has asked the rule already).
  void turnTo(UIInterfaceOrientation orientation);
  void setOrientationRule(OrientationRule rule) { rule_ = std::move(rule); }
  void setTurnListener(TurnListener listener) { listener_ = std::move(listener); }
  UIInterfaceOrientationMask supportedOrientations() const;

  // Test API: the screen's size held upright, its scale, and back to a portrait phone with no rule
  // and no listener.
  void setPortraitSize(CGSize size) { portraitSize_ = size; }
  void setScale(CGFloat scale) { scale_ = scale; }
  void reset();

  // The mask bit of one orientation (0 for Unknown).
  static UIInterfaceOrientationMask maskFor(UIInterfaceOrientation orientation);
  static bool isLandscape(UIInterfaceOrientation orientation);

 private:
  UIScreen() = default;

  CGSize portraitSize_ = kDefaultPortraitSize;
  CGFloat scale_ = kDefaultScale;
  UIInterfaceOrientation interfaceOrientation_ = UIInterfaceOrientation::Portrait;
  OrientationRule rule_;
  TurnListener listener_;
};

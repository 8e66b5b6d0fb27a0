/*
 * Implements the single main screen. The bounds swap width and height in landscape. rotateTo
 * checks the orientation's mask bit against the installed rule before turning. turnTo stores the
 * orientation and calls the listener only on a real change.
 */
#include "platform/ui/UIScreen.h"

UIScreen& UIScreen::mainScreen() {
  // Created on the first call; every later call returns the same object, so tests restore its
  // defaults through reset().
  static UIScreen screen;
  return screen;
}

CGRect UIScreen::bounds() const {
  if (isLandscape(interfaceOrientation_)) {
    // Example: the default 320×568 portrait size gives a 568×320 rect in either landscape
    // orientation.
    return CGRect::make(0, 0, portraitSize_.height, portraitSize_.width);
  }
  return CGRect::make(0, 0, portraitSize_.width, portraitSize_.height);
}

bool UIScreen::rotateTo(UIInterfaceOrientation orientation) {
  if ((supportedOrientations() & maskFor(orientation)) == 0) return false;
  turnTo(orientation);
  return true;
}

void UIScreen::turnTo(UIInterfaceOrientation orientation) {
  // Turning to the current orientation or to Unknown changes nothing and calls no listener.
  if (orientation == interfaceOrientation_ || orientation == UIInterfaceOrientation::Unknown) return;
  interfaceOrientation_ = orientation;
  // A copy: the listener may install another one.
  if (const auto listener = listener_) listener();
}

UIInterfaceOrientationMask UIScreen::supportedOrientations() const {
  return rule_ ? rule_() : UIInterfaceOrientationMaskAllButUpsideDown;
}

void UIScreen::reset() {
  portraitSize_ = kDefaultPortraitSize;
  scale_ = kDefaultScale;
  interfaceOrientation_ = UIInterfaceOrientation::Portrait;
  rule_ = nullptr;
  listener_ = nullptr;
}

UIInterfaceOrientationMask UIScreen::maskFor(UIInterfaceOrientation orientation) {
  switch (orientation) {
    case UIInterfaceOrientation::Portrait:
      return UIInterfaceOrientationMaskPortrait;
    case UIInterfaceOrientation::PortraitUpsideDown:
      return UIInterfaceOrientationMaskPortraitUpsideDown;
    case UIInterfaceOrientation::LandscapeLeft:
      return UIInterfaceOrientationMaskLandscapeLeft;
    case UIInterfaceOrientation::LandscapeRight:
      return UIInterfaceOrientationMaskLandscapeRight;
    case UIInterfaceOrientation::Unknown:
      break;
  }
  return 0;
}

bool UIScreen::isLandscape(UIInterfaceOrientation orientation) {
  return (maskFor(orientation) & UIInterfaceOrientationMaskLandscape) != 0;
}

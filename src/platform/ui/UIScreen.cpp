#include "platform/ui/UIScreen.h"

UIScreen& UIScreen::mainScreen() {
  static UIScreen screen;
  return screen;
}

CGRect UIScreen::bounds() const {
  if (isLandscape(interfaceOrientation_)) {
    return CGRect::make(0, 0, portraitSize_.height, portraitSize_.width);
  }
  return CGRect::make(0, 0, portraitSize_.width, portraitSize_.height);
}

bool UIScreen::rotateTo(UIInterfaceOrientation orientation) {
  if ((supportedOrientations() & maskFor(orientation)) == 0) return false;
  interfaceOrientation_ = orientation;
  return true;
}

UIInterfaceOrientationMask UIScreen::supportedOrientations() const {
  return rule_ ? rule_() : UIInterfaceOrientationMaskAllButUpsideDown;
}

void UIScreen::reset() {
  portraitSize_ = kDefaultPortraitSize;
  scale_ = kDefaultScale;
  interfaceOrientation_ = UIInterfaceOrientation::Portrait;
  rule_ = nullptr;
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

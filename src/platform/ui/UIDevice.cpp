/*
 * Keeps one device record for the process and turns the main screen's interface when the device's
 * orientation changes, whether the app forces it or a test turns it. A forced value is recorded
 * before it is checked. Both paths then go through turnTo, which maps the device orientation to an
 * interface orientation and hands that to UIScreen.
 */
#include "platform/ui/UIDevice.h"

#include "platform/ui/UIScreen.h"

UIDevice& UIDevice::currentDevice() {
  // A function-local static, built on the first call and shared by every caller after it.
  static UIDevice device;
  return device;
}

void UIDevice::setOrientation(long value) {
  // Recorded before the range check, so a test can see a value such as 7 that changes nothing.
  forcedOrientations_.push_back(value);
  if (value < static_cast<long>(UIDeviceOrientation::Unknown) || value > static_cast<long>(UIDeviceOrientation::FaceDown)) {
    return;
  }
  turnTo(static_cast<UIDeviceOrientation>(value));
}

void UIDevice::turnTo(UIDeviceOrientation orientation) {
  orientation_ = orientation;
  // Unknown, face up and face down change orientation_ but leave the screen as it was.
  if (const auto interface = interfaceOrientationFor(orientation)) UIScreen::mainScreen().rotateTo(*interface);
}

std::optional<UIInterfaceOrientation> UIDevice::interfaceOrientationFor(UIDeviceOrientation orientation) {
  // The interface keeps the picture upright, so a device turned to its left shows the interface
  // that has its home button on the right.
  switch (orientation) {
    case UIDeviceOrientation::Portrait:
      return UIInterfaceOrientation::Portrait;
    case UIDeviceOrientation::PortraitUpsideDown:
      return UIInterfaceOrientation::PortraitUpsideDown;
    case UIDeviceOrientation::LandscapeLeft:
      return UIInterfaceOrientation::LandscapeRight;
    case UIDeviceOrientation::LandscapeRight:
      return UIInterfaceOrientation::LandscapeLeft;
    default:
      return std::nullopt;
  }
}

void UIDevice::reset() {
  systemVersion_ = kDefaultSystemVersion;
  idiom_ = UIUserInterfaceIdiom::Phone;
  orientation_ = UIDeviceOrientation::Portrait;
  // The screen is not turned back here; only the device's own record is reset.
  forcedOrientations_.clear();
}

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIInterfaceOrientation.h"

enum class UIUserInterfaceIdiom { Phone, Pad };

// Numbered as on the phone; the app forces them by number.
enum class UIDeviceOrientation : long {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  FaceUp = 5,
  FaceDown = 6,
};

// The facts of the device the app runs on. All are configuration: the app reads them, tests set
// them before a launch (the idiom and the orientation also while running). Main thread only.
class UIDevice {
 public:
  static constexpr const char* kDefaultSystemVersion = "8.1";

  static UIDevice& currentDevice();

  // Text such as "8.1".
  const std::string& systemVersion() const { return systemVersion_; }
  // Nothing on a system too old to answer the question; the app treats that as a phone.
  std::optional<UIUserInterfaceIdiom> userInterfaceIdiom() const { return idiom_; }
  UIDeviceOrientation orientation() const { return orientation_; }

  // The app's forced orientation (its write of the device's "orientation" value). Every value is
  // recorded; one of 0 to 6 becomes the device's orientation, and a portrait or landscape one
  // turns the interface when the screen's rule allows it.
  void setOrientation(long value);
  const std::vector<long>& forcedOrientations() const { return forcedOrientations_; }

  // Test API. turnTo is the device turned in the hand: the same effect as a force, not recorded.
  void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }
  void setUserInterfaceIdiom(std::optional<UIUserInterfaceIdiom> idiom) { idiom_ = idiom; }
  void turnTo(UIDeviceOrientation orientation);
  // Back to a portrait phone on the default system version, with nothing recorded.
  void reset();

  // The interface orientation that keeps the picture upright; nothing for face up, face down and unknown.
  static std::optional<UIInterfaceOrientation> interfaceOrientationFor(UIDeviceOrientation orientation);

 private:
  UIDevice() = default;

  std::string systemVersion_ = kDefaultSystemVersion;
  std::optional<UIUserInterfaceIdiom> idiom_ = UIUserInterfaceIdiom::Phone;
  UIDeviceOrientation orientation_ = UIDeviceOrientation::Portrait;
  std::vector<long> forcedOrientations_;
};

#pragma once

class InMobiSplashViewController;

// The application delegate hears the backend-served splash here, on the main thread.
class InMobiSplashViewControllerDelegate {
 public:
  virtual ~InMobiSplashViewControllerDelegate() = default;
  // An ad arrived (always YES): the controller wants to be presented.
  virtual void splashAdDidLoad(InMobiSplashViewController& controller, bool loaded) = 0;
  // The splash ends: YES after a tap on the ad, NO after skip, the countdown's end or no ad.
  virtual void splashAdDidDismiss(InMobiSplashViewController& controller, bool clicked) = 0;
};

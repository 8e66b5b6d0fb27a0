#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSError.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIInterfaceOrientation.h"

class DeviceToken;
class UIApplication;
class UIWindow;

// The app's answers to its life cycle and to the system, all on the main loop. Every method but
// the orientation rule may be left as it is; the window is set by the launcher before launch.
class UIApplicationDelegate {
 public:
  virtual ~UIApplicationDelegate() = default;

  const std::shared_ptr<UIWindow>& window() const { return window_; }
  void setWindow(std::shared_ptr<UIWindow> window) { window_ = std::move(window); }

  // Launch options may hold the tapped push under "UIApplicationLaunchOptionsRemoteNotificationKey".
  virtual bool applicationDidFinishLaunching(UIApplication& /*application*/, const Value& /*launchOptions*/) { return true; }
  virtual void applicationDidBecomeActive(UIApplication& /*application*/) {}
  virtual void applicationWillResignActive(UIApplication& /*application*/) {}
  virtual void applicationDidEnterBackground(UIApplication& /*application*/) {}
  virtual void applicationWillEnterForeground(UIApplication& /*application*/) {}
  virtual void applicationWillTerminate(UIApplication& /*application*/) {}
  virtual void applicationDidReceiveRemoteNotification(UIApplication& /*application*/, const Value& /*payload*/) {}
  virtual void applicationDidRegisterForRemoteNotifications(UIApplication& /*application*/, const DeviceToken& /*token*/) {}
  virtual void applicationDidFailToRegisterForRemoteNotifications(UIApplication& /*application*/, const NSError& /*error*/) {}
  virtual void applicationDidRegisterUserNotificationSettings(UIApplication& /*application*/, unsigned long /*types*/) {}
  // An address another app opened this one with (a share app handing control back).
  virtual bool applicationOpenURL(UIApplication& /*application*/, const std::string& /*url*/,
                                  const std::string& /*sourceApplication*/, const Value& /*annotation*/) {
    return false;
  }
  // The window's orientations, intersected with those of its top controller. Nothing: the
  // delegate does not implement the rule and the controllers decide alone.
  virtual std::optional<UIInterfaceOrientationMask> applicationSupportedInterfaceOrientations(UIApplication& /*application*/,
                                                                                            const UIWindow& /*window*/) {
    return std::nullopt;
  }

 private:
  std::shared_ptr<UIWindow> window_;
};

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/DeviceToken.h"
#include "platform/ui/UIApplicationDelegate.h"
#include "platform/ui/UIInterfaceOrientation.h"

class UIViewController;
class UIWindow;

enum class UIApplicationState { Active, Inactive, Background };
enum class UIStatusBarStyle { Default, LightContent };
enum class UIStatusBarAnimation { None, Fade, Slide };

inline constexpr const char* UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* UIApplicationLaunchOptionsRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";

// The running app: its state, its delegate, the system-wide things it sets (icon badge, status
// bar, push registration) and the addresses it opens. The life-cycle entry points (launch,
// background, foreground, pushes, tokens) are what the system does to the app; tests drive them,
// and they call the delegate in the phone's order. Main thread only.
class UIApplication {
 public:
  struct StatusBar {
    bool hidden = false;
    UIStatusBarStyle style = UIStatusBarStyle::Default;
    bool operator==(const StatusBar&) const = default;
  };
  enum class RegistrationKind { UserNotificationSettings, RemoteNotifications, RemoteNotificationTypes };
  struct Registration {
    RegistrationKind kind;
    unsigned long types = 0;
    bool operator==(const Registration&) const = default;
  };
  struct ReturnedURL {
    std::string url;
    std::string sourceApplication;
    bool answer = false;
    bool operator==(const ReturnedURL&) const = default;
  };
  // A tapped push (its payload) or an address a share app returned, delivered while the app comes
  // back to the foreground.
  struct Reopening {
    std::optional<Value> push{};
    std::optional<std::pair<std::string, std::string>> openURL{};  // address, source application
  };

  static UIApplication& sharedApplication();

  const std::shared_ptr<UIApplicationDelegate>& delegate() const { return delegate_; }
  UIApplicationState applicationState() const { return state_; }
  // The delegate's window.
  std::shared_ptr<UIWindow> keyWindow() const;

  long applicationIconBadgeNumber() const { return badge_; }
  void setApplicationIconBadgeNumber(long number) { badge_ = number; }
  // Recorded only: the status bar takes no room from any layout.
  void setStatusBarHidden(bool hidden, UIStatusBarAnimation animation = UIStatusBarAnimation::None);
  void setStatusBarStyle(UIStatusBarStyle style) { statusBar_.style = style; }
  const StatusBar& statusBar() const { return statusBar_; }
  bool isStatusBarHidden() const { return statusBar_.hidden; }
  UIInterfaceOrientation statusBarOrientation() const;
  // A presentation in the window has changed what is on top of it: when the interface stands in an
  // orientation that `top` or the delegate's window rule does not allow, it turns to the one `top`
  // prefers, else to the first allowed (whether `top` autorotates does not matter here). Only the
  // key window's presentations turn the screen. True when it turned.
  bool turnForPresentation(const UIWindow& window, const UIViewController& top);

  // Recorded. A registration for remote notifications is answered on a later pass of the main
  // loop with the install's push token (InstallPushToken), delivered as deliverDeviceToken does.
  void registerUserNotificationSettings(unsigned long types);
  void registerForRemoteNotifications();
  void registerForRemoteNotificationTypes(unsigned long types);
  const std::vector<Registration>& notificationRegistrations() const { return registrations_; }

  // Recorded and logged as one line. An http or https address goes to the opener when one is set
  // (the desktop's browser, when the app has a window), and the answer is the test's (YES by
  // default); any other scheme is refused (NO) and opens nothing.
  bool openURL(const std::string& url);
  using URLOpener = std::function<void(const std::string& url)>;
  void setURLOpener(URLOpener opener) { urlOpener_ = std::move(opener); }
  // YES for the schemes set so (http, https and itms-apps by default).
  bool canOpenURL(const std::string& url) const;

  // The life cycle. launch makes the window of screen size with the root (its view not loaded),
  // then: didFinishLaunching (state inactive), makeKeyAndVisible when the window is not yet
  // visible, didBecomeActive (state active), the did-become-active notification.
  void launch(std::shared_ptr<UIApplicationDelegate> delegate, std::shared_ptr<UIViewController> root,
              const Value& launchOptions = nullptr);
  // willResignActive, then didEnterBackground in state background.
  void enterBackground();
  // willEnterForeground (state inactive), the tapped push, the returned address, then
  // didBecomeActive (state active) and the notification.
  void enterForeground(const Reopening& reopening);
  void enterForeground();
  // Another app opens an address of this one, as a share app does when it hands control back: the
  // app goes to the background and comes back with the address (enterForeground). The source is
  // the returning application's bundle id; empty, the application that registered the address's
  // scheme. Answers the delegate's answer; NO without a delegate.
  bool openReturnedURL(const std::string& url, const std::string& sourceApplication = {});
  // The application whose scheme an address opening this app has (a share kit registers its own).
  void setSourceApplicationForScheme(const std::string& scheme, std::string sourceApplication);
  // A push the system delivers now, in whatever state the app is.
  void receivePush(const Value& payload);
  void deliverDeviceToken(const DeviceToken& token);
  void failToRegisterForRemoteNotifications(const NSError& error);
  void deliverUserNotificationSettings(unsigned long types);
  void terminate();

  // Test API.
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }
  void setOpenURLAnswer(bool answer) { openURLAnswer_ = answer; }
  void setCanOpenScheme(const std::string& scheme, bool canOpen) { openableSchemes_[scheme] = canOpen; }
  // The returned addresses the delegate was handed, with its answers.
  const std::vector<ReturnedURL>& returnedURLs() const { return returnedURLs_; }
  // Forgets the delegate, its window and everything recorded; the screen's orientation rule goes too.
  void reset();

 private:
  UIApplication();
  void becomeActive();
  void answerRegistration();
  UIInterfaceOrientationMask supportedOrientations();
  std::optional<UIInterfaceOrientationMask> windowRule(const UIWindow& window);
  // The key window, and the view of the controller on top of it, take the screen's bounds.
  void fitWindowToScreen();

  std::shared_ptr<UIApplicationDelegate> delegate_;
  UIApplicationState state_ = UIApplicationState::Inactive;
  long badge_ = 0;
  StatusBar statusBar_;
  std::vector<Registration> registrations_;
  std::vector<std::string> openedURLs_;
  URLOpener urlOpener_;
  bool openURLAnswer_ = true;
  std::map<std::string, bool> openableSchemes_;
  std::vector<ReturnedURL> returnedURLs_;
  std::map<std::string, std::string> sourceApplications_;
  // Counts resets, so that an answer meant for an app before a reset is dropped.
  uint64_t generation_ = 0;
};

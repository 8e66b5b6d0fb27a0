/*
 * Keeps the single running app's state and acts out the system's side of its life cycle. launch
 * builds the window, hands it to the delegate and hooks the main screen's orientation rule and
 * turn listener back into this object. The background, foreground, push, token and
 * returned-address entry points then call the delegate in order and move state_ between Inactive,
 * Background and Active. Opened addresses, registrations and the delegate's answers to returned
 * addresses are recorded for tests. reset clears all of it and bumps generation_, so a token
 * answer already posted to the main loop is dropped.
 */
#include "platform/ui/UIApplication.h"

#include <cctype>

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/InstallPushToken.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

namespace {
// canOpenURL answers from these, and reset puts them back; openURL does not consult them and
// accepts only http and https.
std::map<std::string, bool> defaultOpenableSchemes() { return {{"http", true}, {"https", true}, {"itms-apps", true}}; }

// Where a presentation turns to when the preferred orientation is not allowed.
constexpr UIInterfaceOrientation kTurnOrder[] = {UIInterfaceOrientation::Portrait, UIInterfaceOrientation::LandscapeRight,
                                                 UIInterfaceOrientation::LandscapeLeft,
                                                 UIInterfaceOrientation::PortraitUpsideDown};

// Lowercase, as schemes compare.
std::string schemeOf(const std::string& url) {
  const auto colon = url.find(':');
  std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}
}  // namespace

// A function-local static, made on the first call and the only instance, since the constructor is
// private.
UIApplication& UIApplication::sharedApplication() {
  static UIApplication application;
  return application;
}

UIApplication::UIApplication() : openableSchemes_(defaultOpenableSchemes()) {}

std::shared_ptr<UIWindow> UIApplication::keyWindow() const { return delegate_ ? delegate_->window() : nullptr; }

void UIApplication::setStatusBarHidden(bool hidden, UIStatusBarAnimation /*animation*/) { statusBar_.hidden = hidden; }

UIInterfaceOrientation UIApplication::statusBarOrientation() const { return UIScreen::mainScreen().interfaceOrientation(); }

bool UIApplication::turnForPresentation(const UIWindow& window, const UIViewController& top) {
  // A presentation in any window but the delegate's leaves the screen alone.
  if (&window != keyWindow().get()) return false;
  UIInterfaceOrientationMask mask = top.supportedInterfaceOrientations();
  if (const auto rule = windowRule(window)) mask &= *rule;
  auto& screen = UIScreen::mainScreen();
  // An empty mask allows nothing to turn to, and an orientation already allowed needs no turn. For
  // example, a landscape-only mask with the screen in portrait goes on to pick a target.
  if (mask == 0 || (mask & UIScreen::maskFor(screen.interfaceOrientation())) != 0) return false;
  auto target = top.preferredInterfaceOrientationForPresentation();
  // When the preferred orientation is not allowed, the first allowed one in kTurnOrder wins; with
  // only LandscapeLeft allowed, Portrait and LandscapeRight are skipped.
  if ((mask & UIScreen::maskFor(target)) == 0) {
    for (const auto orientation : kTurnOrder) {
      if ((mask & UIScreen::maskFor(orientation)) == 0) continue;
      target = orientation;
      break;
    }
  }
  screen.turnTo(target);
  return true;
}

// Runs as the screen's turn listener, so each turn resizes the window to the new bounds.
void UIApplication::fitWindowToScreen() {
  const auto window = keyWindow();
  if (!window) return;
  const CGRect bounds = UIScreen::mainScreen().bounds();
  window->setFrame(bounds);
  const auto top = window->topViewController();
  const auto& view = top ? top->viewIfLoaded() : nullptr;
  // Only a loaded view that sits directly in the window is resized, and only when its frame
  // differs.
  if (view && view->superview() == window && view->frame() != bounds) view->setFrame(bounds);
}

void UIApplication::registerUserNotificationSettings(unsigned long types) {
  // Only recorded; nothing answers this kind.
  registrations_.push_back({RegistrationKind::UserNotificationSettings, types});
}

void UIApplication::registerForRemoteNotifications() {
  registrations_.push_back({RegistrationKind::RemoteNotifications});
  answerRegistration();
}

void UIApplication::registerForRemoteNotificationTypes(unsigned long types) {
  registrations_.push_back({RegistrationKind::RemoteNotificationTypes, types});
  answerRegistration();
}

void UIApplication::answerRegistration() {
  // The service answers later, never inside the call; an app reset meanwhile gets nothing.
  RunLoop::main().post([this, generation = generation_] {
    if (generation == generation_) deliverDeviceToken(InstallPushToken::token());
  });
}

bool UIApplication::openURL(const std::string& url) {
  // Recorded before the scheme check, so refused addresses appear in openedURLs too.
  openedURLs_.push_back(url);
  const std::string scheme = schemeOf(url);
  if (scheme != "http" && scheme != "https") {
    // No app of this desktop answers the phone's other schemes (the store, other apps).
    NSLog("openURL refused: %@", url);
    return false;
  }
  NSLog("openURL: %@", url);
  // Whether or not an opener is set, the answer is openURLAnswer_.
  if (urlOpener_) urlOpener_(url);
  return openURLAnswer_;
}

bool UIApplication::canOpenURL(const std::string& url) const {
  const auto found = openableSchemes_.find(schemeOf(url));
  return found != openableSchemes_.end() && found->second;
}

void UIApplication::launch(std::shared_ptr<UIApplicationDelegate> delegate, std::shared_ptr<UIViewController> root,
                           const Value& launchOptions) {
  // Without a delegate launch does nothing, and state and screen hooks stay as they were.
  if (!delegate) return;
  delegate_ = std::move(delegate);
  state_ = UIApplicationState::Inactive;
  auto window = UIWindow::create(UIScreen::mainScreen().bounds());
  window->setRootViewController(std::move(root));
  delegate_->setWindow(window);
  // Both callbacks capture this; reset removes them again.
  UIScreen::mainScreen().setOrientationRule([this] { return supportedOrientations(); });
  UIScreen::mainScreen().setTurnListener([this] { fitWindowToScreen(); });

  // Held for the whole call: the delegate may drop or replace its window meanwhile.
  auto delegateHeld = delegate_;
  delegateHeld->applicationDidFinishLaunching(*this, launchOptions);
  // Skipped when the delegate already made the window key during launch, or dropped it.
  if (auto shown = keyWindow(); shown && !shown->isKeyWindow()) shown->makeKeyAndVisible();
  becomeActive();
}

void UIApplication::enterBackground() {
  // A second call while in the background does not repeat the delegate calls.
  if (!delegate_ || state_ == UIApplicationState::Background) return;
  auto delegate = delegate_;
  delegate->applicationWillResignActive(*this);
  state_ = UIApplicationState::Background;
  delegate->applicationDidEnterBackground(*this);
}

void UIApplication::enterForeground(const Reopening& reopening) {
  // Only an app in the background comes forward.
  if (!delegate_ || state_ != UIApplicationState::Background) return;
  auto delegate = delegate_;
  state_ = UIApplicationState::Inactive;
  delegate->applicationWillEnterForeground(*this);
  // The push is delivered before the returned address, both before didBecomeActive.
  if (reopening.push) delegate->applicationDidReceiveRemoteNotification(*this, *reopening.push);
  if (reopening.openURL) {
    const auto& [url, source] = *reopening.openURL;
    const bool answer = delegate->applicationOpenURL(*this, url, source, nullptr);
    returnedURLs_.push_back({url, source, answer});
  }
  becomeActive();
}

void UIApplication::enterForeground() { enterForeground(Reopening()); }

bool UIApplication::openReturnedURL(const std::string& url, const std::string& sourceApplication) {
  if (!delegate_) return false;
  std::string source = sourceApplication;
  if (source.empty()) {
    const auto found = sourceApplications_.find(schemeOf(url));
    if (found != sourceApplications_.end()) source = found->second;
  }
  enterBackground();
  // The size before the round trip shows whether the delegate was handed this address; if it was
  // not, the result is NO.
  const size_t answered = returnedURLs_.size();
  enterForeground({.openURL = std::pair{url, source}});
  return returnedURLs_.size() > answered && returnedURLs_.back().answer;
}

void UIApplication::setSourceApplicationForScheme(const std::string& scheme, std::string sourceApplication) {
  // Appending a colon lets schemeOf lowercase the whole scheme: "ABC" becomes "abc:" and then
  // "abc".
  sourceApplications_[schemeOf(scheme + ":")] = std::move(sourceApplication);
}

void UIApplication::becomeActive() {
  // Set before the delegate call, so the delegate already sees Active.
  state_ = UIApplicationState::Active;
  auto delegate = delegate_;
  delegate->applicationDidBecomeActive(*this);
  // Posted after the delegate's call returns, as observers of it count on.
  NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationDidBecomeActiveNotification, this);
}

void UIApplication::receivePush(const Value& payload) {
  if (auto delegate = delegate_) delegate->applicationDidReceiveRemoteNotification(*this, payload);
}

void UIApplication::deliverDeviceToken(const DeviceToken& token) {
  if (auto delegate = delegate_) delegate->applicationDidRegisterForRemoteNotifications(*this, token);
}

void UIApplication::failToRegisterForRemoteNotifications(const NSError& error) {
  if (auto delegate = delegate_) delegate->applicationDidFailToRegisterForRemoteNotifications(*this, error);
}

void UIApplication::deliverUserNotificationSettings(unsigned long types) {
  if (auto delegate = delegate_) delegate->applicationDidRegisterUserNotificationSettings(*this, types);
}

void UIApplication::terminate() {
  if (auto delegate = delegate_) delegate->applicationWillTerminate(*this);
}

UIInterfaceOrientationMask UIApplication::supportedOrientations() {
  const auto window = keyWindow();
  // With no window the answer is every orientation but upside down.
  if (!window) return UIInterfaceOrientationMaskAllButUpsideDown;
  UIInterfaceOrientationMask mask = UIInterfaceOrientationMaskAll;
  if (const auto top = window->topViewController()) {
    // A controller that does not turn keeps the interface as it stands.
    if (!top->shouldAutorotate()) return 0;
    // With a window, all orientations are narrowed by the top controller and then by the
    // delegate's rule; portrait-only top and a landscape-only rule give 0.
    mask &= top->supportedInterfaceOrientations();
  }
  if (const auto rule = windowRule(*window)) mask &= *rule;
  return mask;
}

std::optional<UIInterfaceOrientationMask> UIApplication::windowRule(const UIWindow& window) {
  // Held for the call, as everywhere the delegate is asked.
  const auto delegate = delegate_;
  // Nothing when there is no delegate or it leaves the rule unimplemented.
  return delegate ? delegate->applicationSupportedInterfaceOrientations(*this, window) : std::nullopt;
}

void UIApplication::reset() {
  // Incremented first, so main-loop posts captured before this point no longer match.
  ++generation_;
  // The window is taken from the delegate before the delegate itself is released.
  if (delegate_) delegate_->setWindow(nullptr);
  delegate_.reset();
  state_ = UIApplicationState::Inactive;
  badge_ = 0;
  statusBar_ = {};
  registrations_.clear();
  openedURLs_.clear();
  urlOpener_ = nullptr;
  openURLAnswer_ = true;
  openableSchemes_ = defaultOpenableSchemes();
  returnedURLs_.clear();
  sourceApplications_.clear();
  UIScreen::mainScreen().setOrientationRule(nullptr);
  UIScreen::mainScreen().setTurnListener(nullptr);
}

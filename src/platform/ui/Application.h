#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Value.h"

class UIApplicationDelegate;
class UIViewController;

// The process's entry into the app: makes the delegate and the root controller, launches the
// application with them (see UIApplication::launch) and runs the main loop until it is stopped.
class Application {
 public:
  using DelegateFactory = std::function<std::shared_ptr<UIApplicationDelegate>()>;
  using RootFactory = std::function<std::shared_ptr<UIViewController>()>;

  // The exit status: 0 once the loop has stopped, 1 when the factory made no delegate.
  static int run(const DelegateFactory& makeDelegate, const RootFactory& makeRoot, const Value& launchOptions = nullptr);
};

/*
 * Launches the app with a delegate and an optional root controller, then runs the main loop.
 */
#include "platform/ui/Application.h"

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"

int Application::run(const DelegateFactory& makeDelegate, const RootFactory& makeRoot, const Value& launchOptions) {
  auto delegate = makeDelegate ? makeDelegate() : nullptr;
  // A missing factory or delegate returns 1 without launching; otherwise 0 once the loop returns.
  if (!delegate) return 1;
  auto& application = UIApplication::sharedApplication();
  application.launch(std::move(delegate), makeRoot ? makeRoot() : nullptr, launchOptions);
  RunLoop::main().run();
  return 0;
}

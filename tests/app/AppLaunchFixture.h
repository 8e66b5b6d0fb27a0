#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/AppStoryboard.h"
#include "app/MainViewController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "support/AppSandbox.h"

// Launches the app in an AppSandbox: a fresh process, home and clock, with the fake backend as its
// backend.
class AppLaunchFixture : public ::testing::Test {
 protected:
  // The start-up reply's data, sent in an envelope.
  void launchWith(const Value& data, const Value& launchOptions = nullptr) {
    server.setEnvelope("/init.php", data);
    launch(launchOptions);
  }
  void launch(const Value& launchOptions = nullptr) {
    delegate = AppDelegate::create();
    const auto storyboard = AppStoryboard::registerMain();
    UIApplication::sharedApplication().launch(delegate, storyboard->instantiateInitialViewController(), launchOptions);
  }

  std::shared_ptr<MainViewController> shell() const {
    return std::dynamic_pointer_cast<MainViewController>(delegate->window()->rootViewController());
  }
  // The tab image names, in order.
  std::vector<std::string> tabImages() const {
    std::vector<std::string> names;
    for (const auto& item : shell()->tabBar()->items()) names.push_back(item->image() ? item->image()->name() : "");
    return names;
  }

  // A launch after this one starts a new process in the same home.
  void restart() { sandbox.restart(); }

  AppSandbox sandbox;
  FakeBackend& server = sandbox.server();
  VirtualTime& time = sandbox.time();
  std::shared_ptr<AppDelegate> delegate;
};

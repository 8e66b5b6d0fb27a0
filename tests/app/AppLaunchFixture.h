#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/AppStoryboard.h"
#include "app/MainViewController.h"
#include "cache/DownloadControl.h"
#include "core/context/AppSettings.h"
#include "core/store/SqliteHandle.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/kits/UsageAnalytics.h"
#include "platform/kits/WeChatClient.h"
#include "platform/kits/WeiboClient.h"
#include "platform/net/NetworkState.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"
#include "support/FakeBackend.h"
#include "support/TempHome.h"
#include "support/VirtualTime.h"

// Launches the app against a fake backend in a fresh home, on the virtual clock, with every
// process-wide stand-in reset before and after.
class AppLaunchFixture : public ::testing::Test {
 protected:
  AppLaunchFixture() {
    resetProcessState();
    NetworkState::set(NetworkStatus::ReachableViaWiFi);
    useBackendHost(server.host());
  }
  ~AppLaunchFixture() override {
    UIApplication::sharedApplication().reset();
    DownloadControl::resetSharedInstance();
    SqliteHandle::closeDatabase();
    resetProcessState();
    NetworkState::clear();
    NSBundle::setMainBundle(nullptr);
  }

  static void resetProcessState() {
    UIApplication::sharedApplication().reset();
    AlertStack::shared().reset();
    UsageAnalytics::shared().reset();
    WeChatClient::shared().reset();
    WeiboClient::shared().reset();
    NSNotificationCenter::defaultCenter().reset();
    UIDevice::currentDevice().reset();
    UIStoryboard::resetRegistry();
    UINavigationBar::resetAppearance();
  }

  static void useBackendHost(const std::string& host) {
    NSBundle::setMainBundle(nullptr);
    const auto bundle = NSBundle::mainBundle();
    const auto content = AppSettings::bundleWithSetting(*bundle, AppSettings::kContentHostKey, host);
    NSBundle::setMainBundle(AppSettings::bundleWithSetting(*content, AppSettings::kReportHostKey, host));
  }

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

  TempHome home;
  VirtualTime time;
  FakeBackend server{AppSettings::current().backendKey()};
  std::shared_ptr<AppDelegate> delegate;
};

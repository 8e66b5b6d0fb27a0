/*
 * Checks that resetAll returns every listed singleton to its start state. Each entry pairs a
 * change with a predicate for the start state. The test confirms the start state, applies each
 * change and confirms that it shows, then runs one resetAll and checks every entry again. The
 * fixture's members hold the objects the changes hand to singletons.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/context/AppContext.h"
#include "core/store/SqliteHandle.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/kits/UsageAnalytics.h"
#include "platform/kits/WeChatClient.h"
#include "platform/kits/WeiboClient.h"
#include "platform/net/BandwidthMeter.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/NetworkState.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/JpegEncoder.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIViewController.h"
#include "support/ProcessReset.h"
#include "support/StubAppContext.h"
#include "support/TempHome.h"
#include "support/VirtualTime.h"

namespace {

// One name is used as the notification name, defaults key, info key, image name, storyboard name,
// event name and user agent, so each check looks up one known key.
constexpr const char* kName = "ProcessResetTest";

// Never yields data; it exists only as a distinct object that JpegEncoder::current() can be
// compared with.
class NoEncoder : public JpegEncoder {
 public:
  std::optional<std::string> encode(const Bitmap&, double) const override { return std::nullopt; }
};

// One process-wide thing: how a test changes it, and whether it reads as at process start.
struct Singleton {
  const char* name;
  std::function<void()> change;
  std::function<bool()> atStart;
};

// home, reset and time are built in that order and destroyed in reverse, so the final reset runs
// after the clock goes and before the home does.
class ProcessResetTest : public ::testing::Test {
 protected:
  // What the changes leave behind that must not keep the old state alive by itself.
  std::shared_ptr<StubAppContext> context;
  // Held by the fixture so the observer still exists when the check runs; an empty observer list
  // for kName after resetAll then comes from the reset.
  std::shared_ptr<UIViewController> observer = UIViewController::create();
  // Held here so the identity comparison against JpegEncoder::current() has a fixed object to
  // compare with.
  std::shared_ptr<const JpegEncoder> encoder = std::make_shared<NoEncoder>();

  // Built fresh on each call; the lambdas that capture this reach the fixture's members, so the
  // list must not outlive the fixture.
  std::vector<Singleton> singletons() {
    return {
        {"application",
         [] {
           UIApplication::sharedApplication().launch(std::make_shared<UIApplicationDelegate>(),
                                                     UIViewController::create());
           UIApplication::sharedApplication().setApplicationIconBadgeNumber(3);
         },
         [] {
           auto& application = UIApplication::sharedApplication();
           // The start state is no key window and a badge of 0; launching with a root controller
           // and setting the badge to 3 changes both.
           return !application.keyWindow() && application.applicationIconBadgeNumber() == 0;
         }},
        {"alert stack", [] { UIAlertView::create("t", "m", {}, "OK")->show(); },
         [] { return AlertStack::shared().top() == nullptr; }},
        {"download database", [] { ASSERT_TRUE(SqliteHandle::initDatabase()); },
         [] { return !SqliteHandle::updateVideos("none"); }},
        {"app context", [this] { context = StubAppContext::create(); },
         [this] { return AppContext::current() != context; }},
        {"notification centre",
         [this] {
           // The observer has an empty handler because only its registration under kName is
           // checked.
           NSNotificationCenter::defaultCenter().addObserver<UIViewController>(observer, kName, nullptr,
                                                                               [](auto&, auto&) {});
         },
         [] { return NSNotificationCenter::defaultCenter().observersForName(kName).empty(); }},
        {"user defaults", [] { NSUserDefaults::standardUserDefaults()->setObject(1, kName); },
         [] { return NSUserDefaults::standardUserDefaults()->objectForKey(kName).is_null(); }},
        {"main bundle", [] { NSBundle::setMainBundle(NSBundle::mainBundle()->withInfoValue(kName, 1)); },
         [] { return NSBundle::mainBundle()->objectForInfoDictionaryKey(kName).is_null(); }},
        {"screen", [] { UIScreen::mainScreen().setScale(3); },
         [] { return UIScreen::mainScreen().scale() == UIScreen::kDefaultScale; }},
        {"device", [] { UIDevice::currentDevice().setSystemVersion("7.0"); },
         [] { return UIDevice::currentDevice().systemVersion() == UIDevice::kDefaultSystemVersion; }},
        {"image cache",
         [] {
           // Any URL serves: the check only needs the load to count as in flight after the next
           // pass, before it can finish.
           ImageCache::shared().load(nullptr, "http://127.0.0.1:1/poster.png", [](auto, auto) {});
           RunLoop::main().runOnce();  // the look-up starts on the pass after the load
         },
         [] { return ImageCache::shared().loadsInFlight() == 0; }},
        {"named images",
         [] {
           // A 1x1 image under kName makes imageNamed return non-null until the reset removes it.
           UIImage::registerNamedImage(kName, CGSize{1, 1});
         },
         [] { return UIImage::imageNamed(kName) == nullptr; }},
        {"JPEG encoder", [this] { JpegEncoder::setCurrent(encoder); },
         [this] { return JpegEncoder::current() != encoder; }},
        {"navigation bar look", [] { UINavigationBar::appearance().barTintColor = UIColor::whiteColor(); },
         [] { return !UINavigationBar::appearance().barTintColor; }},
        {"bar item look",
         [] {
           UIBarButtonItem::appearance().setTitleTextAttributes({UIColor::whiteColor(), std::nullopt},
                                                                UIControlStateNormal);
         },
         [] { return UIBarButtonItem::appearance().titleTextAttributes.empty(); }},
        {"storyboards", [] { UIStoryboard::registerStoryboard(UIStoryboard::create(kName)); },
         [] { return UIStoryboard::storyboardWithName(kName) == nullptr; }},
        {"analytics", [] { UsageAnalytics::shared().event(kName, nullptr); },
         [] { return UsageAnalytics::shared().records().empty(); }},
        {"WeChat", [] { WeChatClient::shared().registerApp("wx1"); },
         [] { return !WeChatClient::shared().registeredAppId(); }},
        {"Weibo",
         [] {
           const auto& weibo = WeiboClient::shared();
           // Feeding the client a URL that it builds itself makes handledURLs non-empty, which the
           // reset must clear.
           WeiboClient::shared().handleOpenURL(weibo.returnedURL(KitReturnKind::SendMessageResponse, 0), nullptr);
         },
         [] { return WeiboClient::shared().handledURLs().empty(); }},
        {"network state", [] { NetworkState::set(NetworkStatus::NotReachable); },
         [] { return !NetworkState::isSet(); }},
        {"bandwidth", [] { BandwidthMeter::shared().record(1000); },
         [] { return BandwidthMeter::shared().averageBytesPerSecond() == 0; }},
        {"user agent", [] { HttpRequest::setDefaultUserAgentString(kName); },
         [] { return HttpRequest::defaultUserAgentString().empty(); }},
    };
  }

  TempHome home;
  ProcessReset reset;
  VirtualTime time;
};

// ASSERT on each change stops at the first entry whose change does not show, since its later start
// check would otherwise pass without proving anything.
TEST_F(ProcessResetTest, EverySingletonChangedByOneTestIsAsAtProcessStartForTheNext) {
  const auto all = singletons();
  for (const auto& singleton : all) {
    SCOPED_TRACE(singleton.name);
    // Every entry must start at rest, which also shows that the fixture's ProcessReset ran before
    // the test.
    ASSERT_TRUE(singleton.atStart());
    singleton.change();
    ASSERT_FALSE(singleton.atStart()) << "the change must show, or the check proves nothing";
  }

  // One resetAll covers all the changes together, as between two tests, rather than one reset per
  // entry.
  ProcessReset::resetAll();
  for (const auto& singleton : all) {
    SCOPED_TRACE(singleton.name);
    // EXPECT rather than ASSERT reports every singleton the reset missed, not only the first one.
    EXPECT_TRUE(singleton.atStart());
  }
}

}  // namespace

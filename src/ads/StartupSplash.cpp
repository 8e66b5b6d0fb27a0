/*
 * Picks the single splash of a launch from its start-up entry, runs it, and handles whatever the
 * network, the alert or the backend-served controller reports back. start makes the object under a
 * shared_ptr and then calls begin, which switches on kindOf. Each path registers this object as
 * the delegate. The Baidu and backend-served splashes sit in container_, which makeContainer
 * builds and removeContainer takes off; the GDT view goes straight on the window. The launch image
 * helpers are separate and supply the background colour.
 */
#include "ads/StartupSplash.h"

#include <array>
#include <utility>

#include "ads/AdClickReport.h"
#include "ads/InMobiSplashViewController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSLog.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"

namespace {

struct LaunchImage {
  const char* key;
  const char* file;
};

// Each key is what launchImageKey produces for a device; a device whose key is not listed gets no
// launch image.
constexpr std::array kLaunchImages{
    LaunchImage{"568,320,2,7,p", "LaunchImage-700-568h@2x.png"},
    LaunchImage{"568,320,2,8,p", "LaunchImage-568h@2x.png"},
    LaunchImage{"568,320,2,9,p", "LaunchImage-568h@2x.png"},
    LaunchImage{"1024,768,2,7,p", "LaunchImage-700-Portrait@2x~ipad.png"},
    LaunchImage{"1024,768,1,7,p", "LaunchImage-700-Portrait~ipad.png"},
    LaunchImage{"480,320,2,7,p", "LaunchImage-700@2x.png"},
    LaunchImage{"1024,768,2,8,p", "LaunchImage-Portrait@2x~ipad.png"},
    LaunchImage{"1024,768,2,9,p", "LaunchImage-Portrait@2x~ipad.png"},
    LaunchImage{"1024,768,1,8,l", "LaunchImage-Portrait~ipad.png"},
    LaunchImage{"1024,768,1,9,l", "LaunchImage-Portrait~ipad.png"},
    LaunchImage{"480,320,2,8,p", "LaunchImage@2x.png"},
    LaunchImage{"480,320,2,9,p", "LaunchImage@2x.png"},
    LaunchImage{"667,375,2,8,p", "LaunchImage-800-667h@2x.png"},
    LaunchImage{"667,375,2,9,p", "LaunchImage-800-667h@2x.png"},
    LaunchImage{"736,414,3,8,p", "LaunchImage-800-Portrait-736h@3x.png"},
    LaunchImage{"736,414,3,9,p", "LaunchImage-800-Portrait-736h@3x.png"},
};

}  // namespace

std::shared_ptr<StartupSplash> StartupSplash::start(const Value& entry, const std::shared_ptr<UIWindow>& window,
                                                    UIColor adBgColor) {
  // begin runs only once the object is owned by a shared_ptr, because each path calls
  // shared_from_this, which fails inside the constructor.
  auto splash = std::make_shared<StartupSplash>(entry, window, std::move(adBgColor));
  splash->begin();
  return splash;
}

StartupSplash::StartupSplash(Value entry, const std::shared_ptr<UIWindow>& window, UIColor adBgColor)
    : currentAdConfig_(std::move(entry)), window_(window), adBgColor_(std::move(adBgColor)) {
  // A missing id or a non-object entry gives the text of a null Value, and the click report uses
  // that text.
  const Value& id = currentAdConfig_.is_object() && currentAdConfig_.contains("id") ? currentAdConfig_["id"] : Value();
  adIdStr_ = describe(id);
}

StartupSplash::Kind StartupSplash::kindOf(const Value& entry) {
  if (!entry.is_object() || !entry.contains("id")) return Kind::None;
  // The id is read with integerValue, and any number outside the four cases gives None.
  switch (integerValue(entry["id"])) {
    case 26: return Kind::GDT;
    case 28: return Kind::Alert;
    case 59: return Kind::Baidu;
    case 69: return Kind::InMobi;
    default: return Kind::None;
  }
}

std::string StartupSplash::launchImageKey(CGSize screen, double scale, const std::string& systemVersion,
                                          UIDeviceOrientation orientation) {
  const auto longSide = static_cast<long>(std::max(screen.width, screen.height));
  const auto shortSide = static_cast<long>(std::min(screen.width, screen.height));
  // The major version is the text before the first dot, and the whole string when there is none:
  // "9.3" gives "9", and "10" stays "10".
  const std::string major = systemVersion.substr(0, systemVersion.find('.'));
  // Face-up, face-down and unknown orientations count as portrait.
  const bool landscape =
      orientation == UIDeviceOrientation::LandscapeLeft || orientation == UIDeviceOrientation::LandscapeRight;
  // A 375x667 screen at scale 2 on "9.3", held upright, gives "667,375,2,9,p", which the table
  // maps to the 667h@2x image.
  return format("%ld,%ld,%ld,%@,%@", longSide, shortSide, static_cast<long>(scale), major,
                std::string(landscape ? "l" : "p"));
}

std::optional<std::string> StartupSplash::launchImageName(const std::string& key) {
  for (const auto& image : kLaunchImages) {
    if (key == image.key) return std::string(image.file);
  }
  return std::nullopt;
}

std::shared_ptr<UIImage> StartupSplash::launchImage() {
  const auto& screen = UIScreen::mainScreen();
  const auto& device = UIDevice::currentDevice();
  const auto name = launchImageName(
      launchImageKey(screen.bounds().size, screen.scale(), device.systemVersion(), device.orientation()));
  return name ? UIImage::imageNamed(*name) : nullptr;
}

std::string StartupSplash::entryText(const char* key) const {
  // A key that is missing gives empty text, and any other value is turned to text by describe.
  const auto found = currentAdConfig_.find(key);
  return found == currentAdConfig_.end() ? "" : describe(*found);
}

void StartupSplash::begin() {
  switch (kindOf(currentAdConfig_)) {
    case Kind::GDT: loadGDTSplash(); return;
    case Kind::Alert: customSplash(); return;
    case Kind::Baidu: loadBaiduSplash(); return;
    case Kind::InMobi: loadInMobiSplash(); return;
    // None shows nothing and sets up no delegate, so nothing calls back.
    case Kind::None: return;
  }
}

std::shared_ptr<UIView> StartupSplash::makeContainer() {
  const auto window = window_.lock();
  // If the window is gone, the container gets an empty frame. Each call replaces container_, and
  // removeContainer only removes the latest one.
  container_ = UIView::create(window ? window->frame() : CGRect{});
  container_->setBackgroundColor(adBgColor_);
  return container_;
}

void StartupSplash::removeContainer() {
  if (container_) container_->removeFromSuperview();
}

void StartupSplash::loadGDTSplash() {
  kitSplash_ = AdKitAd::make(AdNetwork::GDT, AdKind::Splash);
  kitSplash_->set("appkey", entryText("appkey"));
  kitSplash_->set("placeid", entryText("placeid"));
  // Set like the string keys, before load, so the kit reads it on its first fetch.
  kitSplash_->set("fetchDelay", 3);
  kitSplash_->setDelegate(shared_from_this());
  // If the window is gone, the view is never placed, but the load still runs.
  if (const auto window = window_.lock()) {
    kitSplash_->view()->setFrame(window->bounds());
    kitSplash_->view()->setBackgroundColor(adBgColor_);
    window->addSubview(kitSplash_->view());
  }
  kitSplash_->load();
}

void StartupSplash::loadBaiduSplash() {
  const auto container = makeContainer();
  // The container is on the window before the kit view takes its bounds.
  if (const auto window = window_.lock()) window->addSubview(container);
  kitSplash_ = AdKitAd::make(AdNetwork::Baidu, AdKind::Splash);
  kitSplash_->setDelegate(shared_from_this());
  // Baidu takes the entry's appkey as its publisher id.
  kitSplash_->set("publisherId", entryText("appkey"));
  kitSplash_->set("placeid", entryText("placeid"));
  kitSplash_->set("canSplashClick", true);
  kitSplash_->set("enableLocation", false);
  kitSplash_->view()->setFrame(container->bounds());
  container->addSubview(kitSplash_->view());
  kitSplash_->load();
}

void StartupSplash::adKitDidCallBack(AdKitAd& ad, AdKitCallback callback) {
  const bool baidu = ad.network() == AdNetwork::Baidu;
  switch (callback) {
    // Each DidShow sends one report with this launch's id.
    case AdKitCallback::DidShow: reportAdClick(); return;
    case AdKitCallback::DidFailToShow:
      // The Baidu view lives inside container_, so removing the container removes it. The GDT view
      // sits on the window, so it must be removed by itself.
      if (baidu) {
        removeContainer();
      } else {
        NSLog("开屏广告展示失败");
        ad.view()->removeFromSuperview();
      }
      return;
    case AdKitCallback::AppWillEnterBackground: NSLog("应用进入后台时回调"); return;
    case AdKitCallback::DidClick:
      // A GDT click only logs; its view stays until WillClose.
      if (baidu) removeContainer(); else NSLog("开屏广告点击回调");
      return;
    case AdKitCallback::WillClose:
      if (baidu) {
        removeContainer();
      } else {
        NSLog("开屏广告关闭回调");
        ad.view()->removeFromSuperview();
      }
      return;
    default: return;
  }
}

void StartupSplash::customSplash() {
  const auto data = currentAdConfig_.find("data");
  if (data == currentAdConfig_.end() || !data->is_object()) return;
  const auto text = [&](const char* key) { return data->contains(key) ? describe((*data)[key]) : std::string(); };
  // Missing keys give empty button texts. The alert has one button besides cancel, so any other
  // index in the click handler is the confirm button.
  UIAlertView::create(text("title"), "", shared_from_this(), text("cancelbtn"), {text("okbtn")})->show();
}

void StartupSplash::alertViewClickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) {
  // A cancel sends no report and opens nothing.
  if (buttonIndex == alertView.cancelButtonIndex()) return;
  reportAdClick();
  const Value& data = currentAdConfig_["data"];
  if (data.contains("url")) UIApplication::sharedApplication().openURL(describe(data["url"]));
}

void StartupSplash::loadInMobiSplash() {
  inmobiSplashVC_ = InMobiSplashViewController::create();
  inmobiSplashVC_->setDelegate(shared_from_this());
  const auto window = window_.lock();
  const auto root = window ? window->rootViewController() : nullptr;
  const auto container = makeContainer();
  // The container goes on the root controller's view, not on the window, and covers it until the
  // controller is presented over the root. Without a root view controller it is never placed.
  if (root) root->view()->addSubview(container);
}

void StartupSplash::splashAdDidLoad(InMobiSplashViewController& controller, bool loaded) {
  // A false flag only clears the container and sends no report.
  if (!loaded) {
    removeContainer();
    return;
  }
  const auto window = window_.lock();
  if (const auto root = window ? window->rootViewController() : nullptr) {
    // The presentation is not animated.
    root->presentViewController(std::static_pointer_cast<UIViewController>(controller.shared_from_this()), false);
  }
  reportAdClick();
}

void StartupSplash::splashAdDidDismiss(InMobiSplashViewController& /*controller*/, bool /*clicked*/) {
  // The clicked flag changes nothing here. Both endings remove the container and dismiss what the
  // root presented.
  removeContainer();
  const auto window = window_.lock();
  if (const auto root = window ? window->rootViewController() : nullptr) root->dismissViewControllerAnimated(false);
}

void StartupSplash::reportAdClick() {
  // One client for the launch: dropping it would silence a report still on its way.
  if (!comm_) comm_ = Communication::create();
  comm_->setIsSync(false);
  // The request is sent asynchronously, with the ad id text set in the constructor.
  comm_->startRequestPost(AdClickReport::address(), std::nullopt, AdClickReport::fields(adIdStr_));
}

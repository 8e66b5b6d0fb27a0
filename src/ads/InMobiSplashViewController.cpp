/*
 * Shows an InMobi splash ad from the splash cache kit full screen, with a skip button that counts
 * down. create sets up the shared kit and asks it for an ad, with the controller as receiver. A
 * fill decodes the ad, picks its cached image bytes, tells the delegate and starts a one-second
 * repeating timer. viewDidLoad builds the views and renders what is already decoded. Every exit
 * goes through dismissSplash, which stops the timer and tells the delegate whether the ad was
 * clicked.
 */
#include "ads/InMobiSplashViewController.h"

#include "platform/dispatch/NSTimer.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonText.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/SharedFrom.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIFont.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"

namespace {

// The countdown is one file-level value shared by every controller. Only resetRemainingSeconds
// restores it, so a later splash starts where the last one stopped unless it is reset.
long remaining = InMobiSplashViewController::kCountdownSeconds;

// A non-object or a missing key gives a static empty value, so lookups chain without checks;
// at(at(x, "a"), "b") on a string is simply empty.
const Value& at(const Value& object, const char* key) {
  static const Value none;
  if (!object.is_object()) return none;
  const auto found = object.find(key);
  return found == object.end() ? none : *found;
}

// A missing level anywhere on the path gives an empty array, and pingAll then does nothing.
Value trackerUrls(const Value& ad, const char* event) {
  const Value& urls = at(at(at(ad, "eventTracking"), event), "urls");
  return urls.is_array() ? urls : Value::array();
}

}  // namespace

long InMobiSplashViewController::remainingSeconds() { return remaining; }

void InMobiSplashViewController::resetRemainingSeconds() { remaining = kCountdownSeconds; }

std::shared_ptr<InMobiSplashViewController> InMobiSplashViewController::create() {
  auto controller = std::make_shared<InMobiSplashViewController>();
  // The controller owns the handler it gives to the kit as request delegate.
  controller->inMobiRequestHandler_ = std::make_shared<InMobiRequestHandler>();
  auto& kit = SplashCacheKit::shared();
  kit.setCacheSize(10);
  kit.setTimeoutMilliseconds(1500);
  kit.setRequestDelegate(controller->inMobiRequestHandler_);
  kit.setLogLevel(1);
  // The ad is asked for only after the cache size, timeout, request delegate and log level are
  // set.
  kit.getAd(controller);
  return controller;
}

std::optional<SplashScreenDataClass> InMobiSplashViewController::decode(const Value& ad) {
  const Value& pubContent = at(ad, "pubContent");
  // pubContent must be a base64 string holding a JSON object; anything else is logged and gives
  // nullopt.
  const auto bytes = pubContent.is_string() ? Base64::decode(pubContent.get<std::string>()) : std::nullopt;
  const auto content = bytes ? JsonText::parse(*bytes) : std::nullopt;
  if (!content || !content->is_object()) {
    NSLog("The Pubcontent in Ad failed to Parse");
    return std::nullopt;
  }
  SplashScreenDataClass data;
  // Screenshots are kept only as an object and landingURL only as a string; otherwise they keep
  // their defaults.
  if (at(*content, "screenshots").is_object()) data.main_image = at(*content, "screenshots");
  if (at(*content, "landingURL").is_string()) data.landingURL = at(*content, "landingURL").get<std::string>();
  // The click and render trackers come from the ad's eventTracking under these two event keys.
  data.click_trackers = trackerUrls(ad, "8");
  data.render_trackers = trackerUrls(ad, "18");
  return data;
}

void InMobiSplashViewController::splashKitDidFill(const SplashKitAd& ad) {
  NSLog("onFill");
  const auto self = sharedFrom(this);
  // Unparseable JSON becomes an empty Value and decodes to nullopt. The delegate is still told the
  // load succeeded, and the timer still starts.
  splashData_ = decode(JsonText::parse(ad.json).value_or(Value()));
  if (splashData_) {
    const Value& url = at(splashData_->main_image, "url");
    if (url.is_string()) {
      // The image bytes are found by the screenshot URL among the ad's cached images. With no
      // match the bytes stay empty and renderAd shows nothing.
      if (const auto image = ad.images.find(url.get<std::string>()); image != ad.images.end()) {
        splashData_->mainImageData = image->second;
      }
    }
  }
  if (const auto delegate = delegate_.lock()) delegate->splashAdDidLoad(*this, true);
  splashTimer_ = NSTimer::scheduledTimerWithTimeInterval(1.0, self, &InMobiSplashViewController::splashStatus, true);
}

void InMobiSplashViewController::splashKitDidNotFill() {
  NSLog("onNoFill");
  // With no fill the splash is dismissed at once, unclicked, and no timer ever starts.
  dismissSplash(false);
}

void InMobiSplashViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const CGRect screen = UIScreen::mainScreen().bounds();
  // The full-screen image is the tap target for the ad click.
  adImage_ = UIImageView::create(CGRect::make(0, 0, screen.width(), screen.height()));
  adImage_->setUserInteractionEnabled(true);
  adImage_->addGestureRecognizer(UITapGestureRecognizer::create(sharedFrom(this), &InMobiSplashViewController::OnSplashAdClicked));
  view()->addSubview(adImage_);

  btn_skip_ = UIButton::buttonWithType(UIButtonType::Custom);
  // The button sits 80 points from the right edge, so on a 375-wide screen x is 295.
  btn_skip_->setFrame(CGRect::make(screen.width() - 80, 30, 70, 25));
  btn_skip_->setTitle(format(kSkipFormat, remaining), UIControlStateNormal);
  btn_skip_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
  btn_skip_->setTitleShadowColor(UIColor::colorWithWhite(0, 1), UIControlStateNormal);
  btn_skip_->titleLabel()->setShadowOffset(CGSize{0.3, 0.3});
  btn_skip_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
  btn_skip_->addTarget(sharedFrom(this), &InMobiSplashViewController::skipSplash, UIControlEventTouchUpInside);
  const auto& layer = btn_skip_->layer();
  layer->setBorderColor(UIColor::whiteColor());
  layer->setBorderWidth(0.7);
  layer->setCornerRadius(9);
  layer->setShadowColor(UIColor::colorWithRed(0, 1, 0, 1));
  layer->setShadowOffset(CGSize{0.3, 0.3});
  layer->setShadowOpacity(1);
  layer->setShadowRadius(9);
  view()->addSubview(btn_skip_);
  // The ad is drawn here only if the decoded data and its image bytes are already present.
  renderAd();
}

void InMobiSplashViewController::renderAd() {
  // Without data or image bytes nothing is drawn and the render trackers are not pinged.
  if (!splashData_ || splashData_->mainImageData.empty()) return;
  adImage_->setImage(UIImage::imageWithData(splashData_->mainImageData));
  adImage_->setContentMode(UIViewContentMode::ScaleAspectFill);
  pingAll(splashData_->render_trackers);
}

void InMobiSplashViewController::pingAll(const Value& trackers) {
  // Entries that are not strings are skipped.
  for (const auto& tracker : trackers) {
    if (tracker.is_string()) SplashCacheKit::shared().pingTracker(tracker.get<std::string>());
  }
}

void InMobiSplashViewController::splashStatus() {
  // Each tick subtracts one and retitles the button, and the tick that reaches zero or below
  // dismisses the splash. A countdown already at 0 ends on the first tick.
  --remaining;
  if (btn_skip_) btn_skip_->setTitle(format(kSkipFormat, remaining), UIControlStateNormal);
  if (remaining <= 0) dismissSplash(false);
}

void InMobiSplashViewController::OnSplashAdClicked() {
  NSLog("SplashAdClicked");
  if (splashData_) {
    pingAll(splashData_->click_trackers);
    auto& application = UIApplication::sharedApplication();
    // The click trackers are pinged whenever there is data, but the landing page opens only if its
    // URL is non-empty and the application can open it.
    if (!splashData_->landingURL.empty() && application.canOpenURL(splashData_->landingURL)) {
      application.openURL(splashData_->landingURL);
    }
  }
  // A tap always dismisses as clicked, even when no ad data was decoded.
  dismissSplash(true);
}

void InMobiSplashViewController::skipSplash() { dismissSplash(false); }

void InMobiSplashViewController::dismissSplash(bool clicked) {
  // The timer is invalidated and dropped, so a second dismiss finds no timer but still calls the
  // delegate again.
  if (splashTimer_) splashTimer_->invalidate();
  splashTimer_.reset();
  if (const auto delegate = delegate_.lock()) delegate->splashAdDidDismiss(*this, clicked);
}

/*
 * Drives one placement through a cycle. loadAdConfig asks the content backend for a source list,
 * and apiRequestDidSucceed stores it and starts loadAd. loadAd builds a kit object for the first
 * source that has a loader. Kit callbacks come back through adKitDidCallBack, which reads
 * AdCallbackTable and turns them into delegate calls, click reports and teardown. currentAdIndex_
 * is the cursor into the list: failures and clicks advance it, and autoNext restarts loadAd from
 * it. Kit objects are kept per network in separate maps for banners, interstitials and natives, so
 * a new load replaces only its own network's object of that kind.
 */
#include "ads/AdHandle.h"

#include <utility>

#include "ads/AdCallbackTable.h"
#include "ads/AdClickReport.h"
#include "ads/AdLoaders.h"
#include "ads/CustomBanner.h"
#include "core/context/AppSettings.h"
#include "core/net/Communication.h"
#include "core/util/CommonFunction.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JsonText.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/VendorIdentifier.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/kits/AdKitAd.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

namespace {

bool isPad() { return UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiom::Pad; }

// A kit object leaves the handle: it no longer reaches it and leaves the screen.
void letGo(std::shared_ptr<AdKitAd>& ad, bool keepHeld) {
  // Clearing the delegate first stops the kit's callbacks. With keepHeld the map keeps the
  // pointer, so the object stays alive though detached from the handle and the screen.
  if (!ad) return;
  ad->clearDelegate();
  if (ad->view()) ad->view()->removeFromSuperview();
  if (!keepHeld) ad.reset();
}

}  // namespace

// prepare runs only after make_shared, because shared_from_this cannot be used inside the
// constructor.
std::shared_ptr<AdHandle> AdHandle::initWithConfig(std::string adType, uint64_t position) {
  auto handle = std::make_shared<AdHandle>(std::move(adType), position);
  handle->prepare();
  return handle;
}

AdHandle::AdHandle(std::string adType, uint64_t position) : position_(position), adType_(std::move(adType)) {}

// The Communication is given the handle as its request delegate, and the handle keeps the only
// reference here.
void AdHandle::prepare() { comm_ = Communication::init(shared_from_this()); }

CGFloat AdHandle::bannerHeight() { return isPad() ? 90 : 50; }

std::string AdHandle::deviceType() { return isPad() ? "1" : "0"; }

// Example: a draw of 5 gives the left-edge format and a draw of 6 gives the right-edge one.
std::string AdHandle::closeButtonFormat(int32_t draw) {
  return draw < 6 ? "H:|-[btn_close(==20)]" : "H:[btn_close(==20)]-|";
}

// After cancelAll this gives null even while the delegate object is still alive. Every delegate
// call in this file goes through it.
std::shared_ptr<AdHandleDelegate> AdHandle::liveDelegate() const { return cancelled_ ? nullptr : delegate_.lock(); }

// This does nothing after cancelAll, which resets comm_. The position is sent as an unsigned
// decimal.
void AdHandle::loadAdConfig() {
  if (!comm_) return;
  const Value params{{"id", VendorIdentifier::identifierForVendor()},
                     {"t", adType_},
                     {"p", format("%lu", static_cast<unsigned long>(position_))},
                     {"devicetype", deviceType()}};
  comm_->startRequestGet(AppSettings::current().scriptAddress(AppSettings::Backend::Content, kConfigScript),
                         std::nullopt, params);
}

void AdHandle::apiRequestDidSucceed(const std::shared_ptr<ApiResponse>& response, Communication& /*communication*/) {
  // The click report's reply is no list.
  if (response && response->requestKey == kClickRequestKey) return;
  // The index and list are reset before parsing, so a reply that is not an array leaves no list,
  // and nothing loads.
  currentAdIndex_ = 0;
  adConfigArr_.reset();
  if (response && response->data.value.is_array()) {
    std::vector<AdConfig> list;
    for (const auto& record : AdConfig::listWithArray(response->data.value)) list.push_back(*record);
    adConfigArr_ = std::move(list);
  }
  // An empty or missing list returns here without telling the delegate.
  if (!adConfigArr_ || adConfigArr_->empty()) return;
  // A delegate that implements loadAdConfigCompleted takes over the decision to call loadAd.
  // Otherwise loading starts at once.
  currentAdConfig_ = adConfigArr_->front();
  const auto delegate = liveDelegate();
  if (delegate && delegate->implementsLoadAdConfigCompleted()) {
    delegate->loadAdConfigCompleted(*this, std::nullopt);
    return;
  }
  loadAd();
}

void AdHandle::loadAd() {
  // Ids without a loader are passed over in this one call.
  while (adConfigArr_ && currentAdIndex_ < adConfigArr_->size()) {
    // Example: for the ids [a, b], where a has no loader, a call at index 0 skips a and loads b at
    // index 1. The index then stays on b until a failure or a click advances it. When the list
    // runs out, the loop ends with no delegate call.
    currentAdConfig_ = (*adConfigArr_)[currentAdIndex_];
    interstitialFinish_ = false;
    interstitialVC_.reset();
    if (const auto loader = AdSourceTable::loaderFor(currentAdConfig_.adId)) {
      load(*loader);
      return;
    }
    ++currentAdIndex_;
  }
}

void AdHandle::load(AdLoader loader) {
  // The banner frame is the full screen width by bannerHeight and is given to every loader. Only
  // banners add the view to the container.
  const auto bannerFrame = CGRect::make(0, 0, UIScreen::mainScreen().bounds().size.width, bannerHeight());
  auto ad = AdLoaders::make(loader, currentAdConfig_, bannerFrame, rootViewController_.lock());
  ad->setDelegate(shared_from_this());
  const AdNetwork network = AdSourceTable::networkOf(loader);
  switch (AdSourceTable::kindOf(loader)) {
    case AdKind::Banner:
      createAdView();
      // Native and splash loaders share natives_, so a splash replaces the same network's native.
      letGo(banners_[network], false);
      banners_[network] = ad;
      currentAdView_->addSubview(ad->view());
      break;
    case AdKind::Interstitial:
      letGo(interstitials_[network], false);
      interstitials_[network] = ad;
      interstitialVC_ = ad;
      break;
    case AdKind::Native:
    case AdKind::Splash:
      letGo(natives_[network], false);
      natives_[network] = ad;
      break;
  }
  // load is called last, after the object is stored and the delegate is set, so even an immediate
  // callback finds it registered.
  ad->load();
}

void AdHandle::createAdView() {
  // Only creates the container if none exists, so a banner load reuses the existing one.
  if (currentAdView_) return;
  currentAdView_ = UIView::create();
  currentAdView_->setTranslatesAutoresizingMaskIntoConstraints(false);
}

std::shared_ptr<UIView> AdHandle::adView() {
  // The close button is rebuilt on every call, and the old one is removed first. Its tap runs
  // reportClick, so a close goes through the same report, teardown and next-source path as a
  // click.
  if (btn_close_) btn_close_->removeFromSuperview();
  btn_close_ = UIButton::buttonWithType(UIButtonType::Custom);
  btn_close_->setTranslatesAutoresizingMaskIntoConstraints(false);
  btn_close_->setImage(UIImage::imageNamed(kCloseImageName), UIControlStateNormal);
  btn_close_->addTarget(shared_from_this(), &AdHandle::reportClick, UIControlEventTouchUpInside);
  if (!currentAdView_) return nullptr;
  currentAdView_->addSubview(btn_close_);
  currentAdView_->bringSubviewToFront(btn_close_);
  const LayoutViews views{{"btn_close", btn_close_}};
  // A fresh draw from 1 to 10 on every call puts the button at the left or the right edge.
  currentAdView_->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(
      closeButtonFormat(CommonFunction::randomNumber(1, 10)), 0, {}, views));
  currentAdView_->addConstraint(NSLayoutConstraint::constraintWithItem(
      btn_close_, NSLayoutAttribute::CenterY, NSLayoutRelation::Equal, currentAdView_, NSLayoutAttribute::CenterY, 1, 0));
  currentAdView_->addConstraint(NSLayoutConstraint::constraintWithItem(
      btn_close_, NSLayoutAttribute::Height, NSLayoutRelation::Equal, nullptr, NSLayoutAttribute::NotAnAttribute, 1, 20));
  return currentAdView_;
}

void AdHandle::presentInterstitial() {
  const auto root = rootViewController_.lock();
  // If the interstitial is not ready yet, or the root controller is gone, this returns silently
  // and there is no retry.
  if (!interstitialVC_ || !root || !interstitialVC_->isReady()) return;
  interstitialVC_->present(root);
}

void AdHandle::adKitDidCallBack(AdKitAd& ad, AdKitCallback callback) {
  // The handle holds itself alive while delegate calls run, since a delegate may drop its own
  // reference meanwhile.
  const auto self = shared_from_this();
  switch (AdCallbackTable::outcome(ad.network(), ad.kind(), callback)) {
    case AdOutcome::Nothing: return;
    case AdOutcome::ConsoleLine: NSLog("%@ native: %@", adNetworkName(ad.network()), adKitCallbackName(callback)); return;
    case AdOutcome::Success:
      if (ad.kind() == AdKind::Interstitial) interstitialFinish_ = true;
      executeDelegate(false);
      return;
    case AdOutcome::NativeSuccess: nativeSucceeded(ad); return;
    case AdOutcome::Failure:
      if (ad.kind() == AdKind::Interstitial) interstitialFinish_ = false;
      if (ad.network() == AdNetwork::GDT && ad.kind() == AdKind::Native) NSLog("%@", ad.failureDescription());
      loadFailed();
      return;
    case AdOutcome::Click:
      // One tap may come as two click callbacks (InMobi's banner tells the interaction, then the
      // leaving); the backend hears one click per tap.
      if (clickedThisTurn_) return;
      clickedThisTurn_ = true;
      // The flag clears on a later turn of the main run loop. A second click callback in this turn
      // returns early, but a tap in a later turn is reported again.
      RunLoop::main().post(weakBind(shared_from_this(), [](AdHandle& handle) { handle.clickedThisTurn_ = false; }));
      if (const auto orientation = AdCallbackTable::clickOrientation(ad.network(), ad.kind())) {
        // The orientation is forced before reportClick, so the delegate's click handling already
        // sees the turned device.
        UIDevice::currentDevice().setOrientation(*orientation);
      }
      reportClick();
      return;
    case AdOutcome::Close: closeInterstitial(); return;
    case AdOutcome::CloseWhenClickClose:
      if (currentAdConfig_.native && currentAdConfig_.click_close) closeInterstitial();
      return;
  }
}

void AdHandle::executeDelegate(bool failed) {
  std::optional<NSError> error;
  // Example: when source 12 fails, the error has code 999 and the message "load ad error! source
  // id: 12".
  if (failed) error = NSError(kAppErrorDomain, kErrorCode, format(kErrorFormat, static_cast<long>(currentAdConfig_.adId)));
  const auto delegate = liveDelegate();
  if (!delegate) return;
  // Native sources, except the native banner id, report through loadNativeAdCompleted with no kit
  // object and empty data.
  if (currentAdConfig_.native && currentAdConfig_.adId != AdSourceTable::kNativeBannerId) {
    delegate->loadNativeAdCompleted(*this, nullptr, NativeAdData{}, error);
    return;
  }
  delegate->loadAdCompleted(*this, error);
}

void AdHandle::loadFailed() {
  NSLog(kErrorFormat, static_cast<long>(currentAdConfig_.adId));
  // The delegate hears the failure before the views are torn down and the index advances. The next
  // source is then tried only with autoNext and when not cancelled.
  executeDelegate(true);
  destroyAdView();
  ++currentAdIndex_;
  if (!autoNext_ || cancelled_) return;
  if (currentAdConfig_.native) {
    // A native source's next load waits for a later turn; any other source loads again inside this
    // callback.
    loadAdLater(0);
    return;
  }
  loadAd();
}

void AdHandle::loadAdLater(double delay) {
  // The queued work holds the handle, as a screen may let it go meanwhile.
  auto task = [self = shared_from_this()] {
    if (!self->cancelled_) self->loadAd();
  };
  if (delay <= 0) {
    RunLoop::main().post(std::move(task));
  } else {
    RunLoop::main().after(delay, std::move(task));
  }
}

void AdHandle::nativeSucceeded(AdKitAd& ad) {
  const auto object = ad.shared_from_this();
  if (ad.network() != AdNetwork::InMobi) {
    if (const auto delegate = liveDelegate()) delegate->loadNativeAdCompleted(*this, object, NativeAdData{ad.creatives()}, std::nullopt);
    return;
  }
  // InMobi natives deliver JSON text. Text that does not parse, or parses to something other than
  // an object, becomes an empty object.
  auto content = JsonText::parse(ad.content()).value_or(Value::object());
  if (!content.is_object()) content = Value::object();
  if (currentAdConfig_.adId == AdSourceTable::kNativeBannerId) {
    // The native banner id makes a banner instead. executeDelegate then reports through
    // loadAdCompleted, because the id is excluded from the native path.
    createNativeBanner(object, content);
    executeDelegate(false);
    return;
  }
  if (const auto delegate = liveDelegate()) {
    delegate->loadNativeAdCompleted(*this, object, NativeAdData{{}, std::move(content)}, std::nullopt);
  }
}

void AdHandle::createNativeBanner(const std::shared_ptr<AdKitAd>& inMobiNative, const Value& content) {
  createAdView();
  nativeBanner_ = CustomBanner::create();
  nativeBanner_->setNativeAdType(CustomBanner::kInMobi);
  nativeBanner_->setDelegate(shared_from_this());
  nativeBanner_->setInMobiNative(inMobiNative);
  nativeBanner_->createAdContent(content);
  currentAdView_->addSubview(nativeBanner_);
}

void AdHandle::customBannerDidClick(CustomBanner& /*banner*/) { reportClick(); }

bool AdHandle::isPlayerPlacement() const { return adType_ == "vod" || adType_ == "chaping" || adType_ == "vod_switch"; }

// The order matters. The delegate hears the click first, and the kit banners' teardown is posted
// for a later turn. The native banner and the container go at once, and the report is posted under
// kClickRequestKey, so apiRequestDidSucceed ignores its reply. Banners then get adViewDidClose
// last.
void AdHandle::reportClick() {
  const auto self = shared_from_this();
  const bool banner = adType_ == "banner";
  if (const auto delegate = liveDelegate()) delegate->adViewDidClick(*this);
  if (banner) {
    RunLoop::main().post(weakBind(self, [](AdHandle& handle) {
      if (!handle.cancelled_) handle.destroyAdView();
    }));
  }
  if (nativeBanner_) {
    nativeBanner_->bannerClose();
    nativeBanner_->setDelegate(nullptr);
    nativeBanner_.reset();
  }
  if (currentAdView_) {
    currentAdView_->removeFromSuperview();
    currentAdView_.reset();
  }
  if (comm_) {
    comm_->startRequestPost(AdClickReport::address(), std::string(kClickRequestKey),
                            AdClickReport::fields(format("%ld", static_cast<long>(currentAdConfig_.adId))));
  }
  // The index is advanced so that the next loadAd skips the clicked source. Only banners with
  // autoNext schedule that load themselves, 0.3 s later.
  ++currentAdIndex_;
  if (autoNext_ && banner) loadAdLater(kNextAfterClickDelay);
  if (isPlayerPlacement()) interstitialClick_ = true;
  if (banner) {
    if (const auto delegate = liveDelegate()) delegate->adViewDidClose(*this);
  }
}

void AdHandle::closeInterstitial() {
  // The interstitial stops counting as finished before the delegate hears the close.
  interstitialFinish_ = false;
  if (const auto delegate = liveDelegate()) delegate->adViewDidClose(*this);
}

void AdHandle::destroyAdView() {
  if (currentAdView_) {
    currentAdView_->removeFromSuperview();
    currentAdView_.reset();
  }
  // GDT and Google banner views stay held until the next load of their network replaces them.
  for (auto& [network, banner] : banners_) {
    letGo(banner, network == AdNetwork::GDT || network == AdNetwork::Google);
  }
  interstitialVC_.reset();
  // The interstitial maps keep no objects: each one is released.
  for (auto& [network, interstitial] : interstitials_) letGo(interstitial, false);
  // The Baidu native stays with the handle, so that the clicks and closes of a Baidu ad that a
  // screen still shows keep reaching it.
  for (auto& [network, native] : natives_) {
    if (network != AdNetwork::Baidu) letGo(native, false);
  }
  if (nativeBanner_) {
    nativeBanner_->removeFromSuperview();
    nativeBanner_->setDelegate(nullptr);
    nativeBanner_.reset();
  }
}

void AdHandle::cancelAll() {
  // destroyAdView runs before cancelled_ is set, because it does not check the flag. Clearing the
  // request delegate keeps a reply still in flight from reaching the handle.
  destroyAdView();
  cancelled_ = true;
  if (comm_) comm_->setRequestDelegate(nullptr);
  comm_.reset();
}

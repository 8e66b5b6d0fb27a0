/*
 * Drives the player's three interstitial placements from playback events and from the ad handles'
 * callbacks. open() makes the handles, each with these ads as delegate and the player as root
 * controller, then asks each for its config on a later main-loop turn. Only the opening handle
 * loads an ad as soon as its config arrives; the others load on a pause, an episode move or the
 * app's return. A loaded ad is presented only at its moment, read from the session through the
 * weakly held player, and only while showInterstitial_ is false. Interstitials and native boxes
 * both set that flag, and closes clear it.
 */
#include "play/PlayerAds.h"

#include "ads/AdHandle.h"
#include "ads/CustomInterstitial.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/kits/AdKitAd.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "play/PlaybackSession.h"
#include "play/PlayerViewController.h"

// The box gets kBoxDelay, a check that stays true until close(), and a step that clears
// showInterstitial_.
PlayerAds::PlayerAds(const std::shared_ptr<PlayerViewController>& player)
    : player_(player),
      box_(std::make_shared<NativeAdBox>(
          kBoxDelay, [this] { return !closed_; }, [this] { showInterstitial_ = false; })) {}

// open() must run on ads already owned by a shared_ptr, because it and makeHandle call
// shared_from_this(), which the constructor cannot.
void PlayerAds::open() {
  ad_ = makeHandle(kPausePlacement);
  adVod_ = makeHandle(kOpenPlacement);
  adSwitch_ = makeHandle(kSwitchPlacement);
  // The posted call does nothing if close() came first.
  RunLoop::main().post(weakBind(shared_from_this(), [](PlayerAds& ads) {
    if (ads.closed_) return;
    for (const auto& handle : {ads.ad_, ads.adVod_, ads.adSwitch_}) handle->loadAdConfig();
  }));
}

// A player already gone when the handle is made gives it a null root controller.
std::shared_ptr<AdHandle> PlayerAds::makeHandle(const char* placement) {
  auto handle = AdHandle::initWithConfig(placement, 0);
  handle->setDelegate(shared_from_this());
  handle->setRootViewController(player_.lock());
  handle->setAutoNext(true);
  return handle;
}

// Its result is presented in loadAdCompleted only if playback is still not wanted by then.
void PlayerAds::playbackPaused() {
  if (ad_) ad_->loadAd();
}

void PlayerAds::playbackResumed() {
  if (adVod_) adVod_->destroyAdView();
}

void PlayerAds::episodeMoving() {
  if (adSwitch_ && !showInterstitial_) adSwitch_->loadAd();
}

// Unlike the other entry points this dereferences all three handles, so it relies on open() having
// run. The flags are cleared on each call past the closed_ check, so a click excuses one return
// only.
void PlayerAds::returnedToApp() {
  if (closed_) return;
  const bool clickPending = ad_->interstitialClick() || adVod_->interstitialClick() || adSwitch_->interstitialClick();
  if (!showInterstitial_ && !clickPending) ad_->loadAd();
  for (const auto& handle : {ad_, adVod_, adSwitch_}) handle->setInterstitialClick(false);
}

// Runs only once adViewDidClick has armed closeBaiduNativeInterstitial_; both flags clear, so it
// happens once per click.
void PlayerAds::appBecameActive() {
  const auto box = box_->current();
  if (!showInterstitial_ || !closeBaiduNativeInterstitial_ || !box) return;
  if (box->nativeAdType() != CustomInterstitial::kBaidu) return;
  hideStatusBarWithBars();
  showInterstitial_ = false;
  closeBaiduNativeInterstitial_ = false;
  box->closeInterstitial();
}

// The first ready item also raises any box on show back above the player's views.
void PlayerAds::itemReady(bool first) {
  if (closed_) return;
  presentLoaded(first ? *adVod_ : *adSwitch_);
  if (first) bringBoxToFront();
}

void PlayerAds::bringBoxToFront() {
  // A box waiting for its delayed present is not on screen yet.
  const auto box = box_->current();
  if (!box || !box->superview()) return;
  box->superview()->bringSubviewToFront(box);
}

void PlayerAds::close() {
  // Setting closed_ first turns the box's check false and makes the posted config call and later
  // native results stop. Each handle is cancelled before it is dropped.
  closed_ = true;
  for (auto* handle : {&ad_, &adVod_, &adSwitch_}) {
    if (*handle) (*handle)->cancelAll();
    handle->reset();
  }
  box_->forget();
  showInterstitial_ = false;
}

void PlayerAds::loadAdConfigCompleted(AdHandle& handle, const std::optional<NSError>& error) {
  // The pause and switch placements wait for their moment.
  if (!error && &handle == adVod_.get()) handle.loadAd();
}

// Errors are only logged. A switch or opening ad that loads before the item is ready stays
// unpresented until itemReady() presents it.
void PlayerAds::loadAdCompleted(AdHandle& handle, const std::optional<NSError>& error) {
  if (error) {
    NSLog("%@: %@", handle.adType(), error->localizedDescription());
    return;
  }
  // The pause ad waits for a pause, the others for an item ready to play.
  const bool itsMoment = &handle == ad_.get() ? paused() : itemIsReady();
  if (itsMoment) presentLoaded(handle);
}

void PlayerAds::presentLoaded(AdHandle& handle) {
  const auto& interstitial = handle.interstitialVC();
  // The handle's interstitialFinish() must hold as well. The showInterstitial_ check refuses a
  // second present while one is up.
  if (showInterstitial_ || !handle.interstitialFinish() || !interstitial || !interstitial->isReady()) return;
  handle.presentInterstitial();
  showInterstitial_ = true;
}

void PlayerAds::loadNativeAdCompleted(AdHandle& handle, const std::shared_ptr<AdKitAd>& adObject,
                                      const NativeAdData& adData, const std::optional<NSError>& error) {
  // A result is dropped on error, without an ad object, after close(), or when boxType gives 0.
  if (error || !adObject || closed_) return;
  // One ad at a time: a result while a box or an interstitial is up is let go.
  if (box_->current() || showInterstitial_) return;
  const auto type = boxType(*adObject, adData);
  if (type == 0) return;
  // InMobi builds from adData.content and the rest from the first record. boxType gives GDT and
  // Baidu only with a first record, so front() is never reached on empty records.
  box_->show(player_.lock(), handle, adObject, type, [&adData](CustomInterstitial& box) {
    if (box.nativeAdType() == CustomInterstitial::kInMobi) {
      box.createAdContent(adData.content);
    } else {
      box.createAdContent(adData.records.front());
    }
  });
  // Set at once, though the box appears later, so a result arriving in the meantime is dropped.
  showInterstitial_ = true;
}

// For example, a Baidu result whose first record is expired gives 0, an InMobi result gives its
// type even with no records, and Google always gives 0.
int64_t PlayerAds::boxType(const AdKitAd& adObject, const NativeAdData& adData) {
  const auto& first = adData.records.empty() ? nullptr : adData.records.front();
  switch (adObject.network()) {
    case AdNetwork::GDT:
      if (first) return CustomInterstitial::kGDT;
      break;
    case AdNetwork::InMobi:
      return CustomInterstitial::kInMobi;
    case AdNetwork::Baidu:
      if (first && !first->expired) return CustomInterstitial::kBaidu;
      break;
    case AdNetwork::Google:
      break;
  }
  return 0;
}

void PlayerAds::adViewDidClick(AdHandle& handle) {
  const auto box = box_->current();
  const bool baiduBox = handle.currentAdConfig().native && box && box->nativeAdType() == CustomInterstitial::kBaidu;
  // Every click recomputes the flag: only a Baidu box from a native config with click_close arms
  // it, and any other click disarms it.
  closeBaiduNativeInterstitial_ = baiduBox && handle.currentAdConfig().click_close;
  if (baiduBox) UIDevice::currentDevice().setOrientation(static_cast<long>(UIDeviceOrientation::LandscapeRight));
}

// Any close clears showInterstitial_. The box closes too only when it belongs to this handle and
// the config is native.
void PlayerAds::adViewDidClose(AdHandle& handle) {
  hideStatusBarWithBars();
  showInterstitial_ = false;
  const auto box = box_->current();
  if (handle.currentAdConfig().native && box && box->adHandle().get() == &handle) box->closeInterstitial();
}

// True when the player exists and playback is not wanted, even with no session yet; false once the
// player is gone.
bool PlayerAds::paused() const {
  const auto player = player_.lock();
  const auto session = player ? player->session() : nullptr;
  return player && !(session && session->isPlaying());
}

bool PlayerAds::itemIsReady() const {
  const auto player = player_.lock();
  return player && player->session() && player->session()->itemIsReady();
}

void PlayerAds::hideStatusBarWithBars() const {
  const auto player = player_.lock();
  if (player && player->session() && !player->barsShown()) {
    UIApplication::sharedApplication().setStatusBarHidden(true);
  }
}

#include "play/PlayerAds.h"

#include "ads/AdHandle.h"
#include "ads/CustomInterstitial.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSLog.h"
#include "platform/kits/AdKitAd.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "play/PlayerViewController.h"

PlayerAds::PlayerAds(const std::shared_ptr<PlayerViewController>& player) : player_(player) {}

void PlayerAds::open() {
  ad_ = makeHandle(kPausePlacement);
  adVod_ = makeHandle(kOpenPlacement);
  adSwitch_ = makeHandle(kSwitchPlacement);
  RunLoop::main().post([weak = weak_from_this()] {
    const auto ads = weak.lock();
    if (!ads || ads->closed_) return;
    for (const auto& handle : {ads->ad_, ads->adVod_, ads->adSwitch_}) handle->loadAdConfig();
  });
}

std::shared_ptr<AdHandle> PlayerAds::makeHandle(const char* placement) {
  auto handle = AdHandle::initWithConfig(placement, 0);
  handle->setDelegate(shared_from_this());
  handle->setRootViewController(player_.lock());
  handle->setAutoNext(true);
  return handle;
}

void PlayerAds::playbackPaused() {
  if (ad_) ad_->loadAd();
}

void PlayerAds::playbackResumed() {
  if (adVod_) adVod_->destroyAdView();
}

void PlayerAds::episodeMoving() {
  if (adSwitch_ && !showInterstitial_) adSwitch_->loadAd();
}

void PlayerAds::returnedToApp() {
  if (closed_) return;
  const bool clickPending = ad_->interstitialClick() || adVod_->interstitialClick() || adSwitch_->interstitialClick();
  if (!showInterstitial_ && !clickPending) ad_->loadAd();
  for (const auto& handle : {ad_, adVod_, adSwitch_}) handle->setInterstitialClick(false);
}

void PlayerAds::appBecameActive() {
  if (!showInterstitial_ || !closeBaiduNativeInterstitial_ || !customAdView_) return;
  if (customAdView_->nativeAdType() != CustomInterstitial::kBaidu) return;
  hideStatusBarWithBars();
  showInterstitial_ = false;
  closeBaiduNativeInterstitial_ = false;
  customAdView_->closeInterstitial();
}

void PlayerAds::itemReady(bool first) {
  if (closed_) return;
  presentLoaded(first ? *adVod_ : *adSwitch_);
  if (first) bringBoxToFront();
}

void PlayerAds::bringBoxToFront() {
  // A box waiting for its delayed present is not on screen yet.
  if (!customAdView_ || !customAdView_->superview()) return;
  customAdView_->superview()->bringSubviewToFront(customAdView_);
}

void PlayerAds::close() {
  closed_ = true;
  for (auto* handle : {&ad_, &adVod_, &adSwitch_}) {
    if (*handle) (*handle)->cancelAll();
    handle->reset();
  }
  customAdView_.reset();
  showInterstitial_ = false;
}

void PlayerAds::loadAdConfigCompleted(AdHandle& handle, const std::optional<NSError>& error) {
  // The pause and switch placements wait for their moment.
  if (!error && &handle == adVod_.get()) handle.loadAd();
}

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
  if (showInterstitial_ || !handle.interstitialFinish() || !interstitial || !interstitial->isReady()) return;
  handle.presentInterstitial();
  showInterstitial_ = true;
}

void PlayerAds::loadNativeAdCompleted(AdHandle& handle, const std::shared_ptr<AdKitAd>& adObject,
                                      const NativeAdData& adData, const std::optional<NSError>& error) {
  if (error || !adObject || closed_) return;
  // One ad at a time: a result while a box or an interstitial is up is let go.
  if (customAdView_ || showInterstitial_) return;
  const auto box = makeBox(handle, adObject, adData);
  if (!box) return;
  customAdView_ = box;
  showInterstitial_ = true;
  RunLoop::main().after(kBoxDelay, [weak = weak_from_this(), weakBox = std::weak_ptr(box)] {
    const auto ads = weak.lock();
    const auto shown = weakBox.lock();
    if (ads && shown) ads->presentBox(shown);
  });
}

std::shared_ptr<CustomInterstitial> PlayerAds::makeBox(AdHandle& handle, const std::shared_ptr<AdKitAd>& adObject,
                                                       const NativeAdData& adData) {
  const auto& first = adData.records.empty() ? nullptr : adData.records.front();
  int64_t type = 0;
  switch (adObject->network()) {
    case AdNetwork::GDT:
      if (first) type = CustomInterstitial::kGDT;
      break;
    case AdNetwork::InMobi:
      type = CustomInterstitial::kInMobi;
      break;
    case AdNetwork::Baidu:
      if (first && !first->expired) type = CustomInterstitial::kBaidu;
      break;
    case AdNetwork::Google:
      break;
  }
  if (type == 0) return nullptr;
  auto box = CustomInterstitial::initWithRootViewController(player_.lock(),
                                                            static_cast<float>(handle.currentAdConfig().close_size));
  box->setDelegate(shared_from_this());
  box->setAdHandle(handle.shared_from_this());
  box->setNativeAdType(type);
  box->prepare();
  box->setNative(adObject);
  if (type == CustomInterstitial::kInMobi) {
    box->createAdContent(adData.content);
  } else {
    box->createAdContent(first);
  }
  return box;
}

void PlayerAds::presentBox(const std::shared_ptr<CustomInterstitial>& box) {
  // Closed before its turn, or replaced, or the player has gone: it never shows.
  if (closed_ || box != customAdView_) return;
  box->presentAdView();
}

void PlayerAds::adViewDidClick(AdHandle& handle) {
  const bool baiduBox =
      handle.currentAdConfig().native && customAdView_ && customAdView_->nativeAdType() == CustomInterstitial::kBaidu;
  closeBaiduNativeInterstitial_ = baiduBox && handle.currentAdConfig().click_close;
  if (baiduBox) UIDevice::currentDevice().setOrientation(static_cast<long>(UIDeviceOrientation::LandscapeRight));
}

void PlayerAds::adViewDidClose(AdHandle& handle) {
  hideStatusBarWithBars();
  showInterstitial_ = false;
  if (handle.currentAdConfig().native && customAdView_ && customAdView_->adHandle().get() == &handle) {
    customAdView_->closeInterstitial();
  }
}

void PlayerAds::customInterstitialDidClose(CustomInterstitial& interstitial) {
  if (customAdView_.get() != &interstitial) return;
  showInterstitial_ = false;
  customAdView_.reset();
}

void PlayerAds::customInterstitialDidClick(CustomInterstitial& interstitial) {
  const auto handle = interstitial.adHandle();
  if (!handle) return;
  handle->reportClick();
  interstitial.openInMobiLanding();
}

bool PlayerAds::paused() const {
  const auto player = player_.lock();
  return player && !player->isPlaying();
}

bool PlayerAds::itemIsReady() const {
  const auto player = player_.lock();
  const auto item = player && player->player() ? player->player()->currentItem() : nullptr;
  return item && item->status() == AVPlayerItemStatus::ReadyToPlay;
}

void PlayerAds::hideStatusBarWithBars() const {
  const auto player = player_.lock();
  if (player && player->topViewCon() && player->topViewCon()->constant() != 0) {
    UIApplication::sharedApplication().setStatusBarHidden(true);
  }
}

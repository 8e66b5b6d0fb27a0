/*
 * Wires the detail screen's three ad handles to their views: the banner slot for "banner", a
 * DetailNativeAdRow for the "native_detail" row, and a NativeAdBox for interstitial boxes. create
 * calls prepare after construction because prepare needs shared_from_this; prepare builds the slot
 * and the row, makes this object the delegate of both other handles and listens for the app
 * becoming active. loadAdConfig starts all three, but "vod_end" loads its ad only in becomeReady,
 * which playCompleted posts; the flag set there also gates the box. cancelAll detaches every
 * handle and clears the interstitial.
 */
#include "browse/DetailAdPlacements.h"

#include <string>
#include <utility>

#include "ads/AdHandle.h"
#include "ads/CustomInterstitial.h"
#include "browse/BannerSlot.h"
#include "browse/DetailNativeAdRow.h"
#include "core/context/AppContext.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/kits/AdKitAd.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"

std::shared_ptr<DetailAdPlacements> DetailAdPlacements::create(const std::shared_ptr<UIViewController>& screen,
                                                               std::function<void()> relayout) {
  auto placements = std::make_shared<DetailAdPlacements>(screen, std::move(relayout));
  placements->prepare();
  return placements;
}

DetailAdPlacements::DetailAdPlacements(const std::shared_ptr<UIViewController>& screen, std::function<void()> relayout)
    : screen_(screen),
      relayout_(std::move(relayout)),
      box_(std::make_shared<NativeAdBox>(kBoxDelay, [this] { return readyToPresentAd_; }, [] {})) {}

void DetailAdPlacements::prepare() {
  const auto self = shared_from_this();
  const auto screen = screen_.lock();
  // No constraints: the screen lays itself out by hand, reading bannerTop and relayouting on each
  // change of the slot's room.
  bannerSlot_ = std::make_shared<BannerSlot>(screen, NSLayoutConstraints{});
  bannerSlot_->setContentTopChanged(relayout_);
  // Native ads of the banner's handle also reach gdtNative and baiduNative, which treat them as
  // ads of a placement other than "native_detail".
  bannerSlot_->setNativeAdReceiver(self);
  row_ = DetailNativeAdRow::create(weakBind(self, &DetailAdPlacements::clickNativeAdView), relayout_);
  ad2_ = AdHandle::initWithConfig(kNativeType, 0);
  ad3_ = AdHandle::initWithConfig(kVodEndType, 0);
  // Both handles share this delegate; isNativePlacement and isVodEnd tell them apart by ad type.
  for (const auto& handle : {ad2_, ad3_}) {
    handle->setDelegate(self);
    handle->setRootViewController(screen);
  }
  ad3_->setAutoNext(true);
  NSNotificationCenter::defaultCenter().addObserver<DetailAdPlacements>(
      self, AppContext::kAppDidActiveNotification, nullptr,
      [](DetailAdPlacements& placements, const NSNotification&) { placements.detaiViewBecomeActive(); });
}

bool DetailAdPlacements::isNativePlacement(const AdHandle& handle) { return handle.adType() == kNativeType; }

bool DetailAdPlacements::isVodEnd(const AdHandle& handle) { return handle.adType() == kVodEndType; }

CGFloat DetailAdPlacements::bannerTop() const { return bannerSlot_ ? bannerSlot_->contentTop() : 0; }

void DetailAdPlacements::loadAdConfig() {
  // After cancelAll the slot is gone and nothing loads.
  if (!bannerSlot_) return;
  bannerSlot_->loadBanner(kBannerPosition);
  ad2_->loadAdConfig();
  ad3_->loadAdConfig();
}

// "vod_end" waits for the player to close before it loads.
void DetailAdPlacements::loadAdConfigCompleted(AdHandle& handle, const std::optional<NSError>& error) {
  if (!error && !isVodEnd(handle)) handle.loadAd();
}

void DetailAdPlacements::playCompleted() {
  RunLoop::main().post(weakBind(shared_from_this(), &DetailAdPlacements::becomeReady));
}

// Ready first: a kit may answer inside the load.
void DetailAdPlacements::becomeReady() {
  // After cancelAll ad3_ is null, so a step posted before it sets no flag and loads nothing.
  if (!ad3_) return;
  readyToPresentAd_ = true;
  ad3_->loadAd();
}

// The banner's own handle answers the banner slot; these two never touch it.
void DetailAdPlacements::loadAdCompleted(AdHandle& handle, const std::optional<NSError>& error) {
  if (error) {
    NSLog("%@ failed: %@", handle.adType(), error->localizedDescription());
    return;
  }
  // Presents only when the load finished an interstitial and the player has closed since the last
  // clearInterstitial.
  if (isVodEnd(handle) && handle.interstitialFinish() && readyToPresentAd_) handle.presentInterstitial();
}

void DetailAdPlacements::loadNativeAdCompleted(AdHandle& handle, const std::shared_ptr<AdKitAd>& adObject,
                                               const NativeAdData& adData, const std::optional<NSError>& /*error*/) {
  if (!adObject) return;
  // InMobi natives go to a box whatever the placement; Google ones are ignored.
  switch (adObject->network()) {
    case AdNetwork::GDT:
      gdtNative(handle, adObject, adData);
      return;
    case AdNetwork::Baidu:
      baiduNative(handle, adObject, adData);
      return;
    case AdNetwork::InMobi:
      showInterstitial(handle, adObject, CustomInterstitial::kInMobi,
                       [&adData](CustomInterstitial& box) { box.createAdContent(adData.content); });
      return;
    case AdNetwork::Google:
      return;
  }
}

void DetailAdPlacements::gdtNative(AdHandle& handle, const std::shared_ptr<AdKitAd>& loader,
                                   const NativeAdData& adData) {
  // An empty delivery keeps only the loader; any earlier record stays.
  if (adData.records.empty()) {
    gdtNative_ = loader;
    return;
  }
  if (isNativePlacement(handle)) {
    gdtNative_ = loader;
    gdtAdData_ = adData.records.front();
    // The row is drawn half a second later from whatever record is stored then, so a second
    // delivery in that half second replaces the first.
    RunLoop::main().after(kGDTRowDelay, weakBind(shared_from_this(), &DetailAdPlacements::buildGDTAdView));
    return;
  }
  // GDT natives of any other placement become boxes only from kGDTBoxSource; other sources are
  // dropped.
  if (handle.currentAdConfig().adId != kGDTBoxSource) return;
  const auto record = adData.records.front();
  showInterstitial(handle, loader, CustomInterstitial::kGDT,
                   [&record](CustomInterstitial& box) { box.createAdContent(record); });
}

void DetailAdPlacements::baiduNative(AdHandle& handle, const std::shared_ptr<AdKitAd>& loader,
                                     const NativeAdData& adData) {
  if (adData.records.empty()) {
    baiduNative_ = loader;
    return;
  }
  // Unlike GDT, the Baidu record is stored for any placement, and the row is built at once.
  baiduNativeObject_ = adData.records.front();
  if (isNativePlacement(handle)) {
    baiduNative_ = loader;
    buildBaiduAdView();
    return;
  }
  const auto record = baiduNativeObject_;
  showInterstitial(handle, loader, CustomInterstitial::kBaidu,
                   [&record](CustomInterstitial& box) { box.createAdContent(record); });
}

void DetailAdPlacements::buildGDTAdView() {
  // The delayed step draws nothing when the loader or the record is missing.
  if (!gdtNative_ || !gdtAdData_) return;
  row_->showGDT(*gdtAdData_);
  gdtNative_->attach(gdtAdData_, row_);
}

void DetailAdPlacements::buildBaiduAdView() {
  const auto baiduView = row_->showBaidu(*baiduNativeObject_);
  baiduNative_->attach(baiduNativeObject_, baiduView);
}

void DetailAdPlacements::clickNativeAdView() {
  if (!gdtNative_ || !gdtAdData_) return;
  gdtNative_->click(gdtAdData_);
  if (ad2_) ad2_->reportClick();
  // The row closes after each tap that reached the ad.
  btn_event_closeAd();
}

void DetailAdPlacements::btn_event_closeAd() { row_->btn_event_closeAd(); }

void DetailAdPlacements::showInterstitial(AdHandle& handle, const std::shared_ptr<AdKitAd>& native, int64_t type,
                                          const std::function<void(CustomInterstitial&)>& fill) {
  const auto screen = screen_.lock();
  if (!screen) return;
  const auto navigation = screen->navigationController();
  // The box goes over the navigation controller when there is one, else over the screen itself.
  box_->show(navigation ? std::static_pointer_cast<UIViewController>(navigation) : screen, handle, native, type, fill);
}

void DetailAdPlacements::adViewDidClick(AdHandle& handle) {
  // Each click first clears the close-on-return flag; only a click on a native "vod_end" config
  // while a Baidu box is current can raise it again, from click_close.
  closeBaiduNativeInterstitial_ = false;
  const auto& config = handle.currentAdConfig();
  const auto& box = box_->current();
  if (config.native && box && box->nativeAdType() == CustomInterstitial::kBaidu && isVodEnd(handle)) {
    UIDevice::currentDevice().setOrientation(kPortrait);
    closeBaiduNativeInterstitial_ = config.click_close;
  }
  if (config.adId == kBaiduRowClickSource) {
    UIDevice::currentDevice().setOrientation(kPortrait);
    row_->removeBaiduView();
  }
  // A click on "native_detail" closes the row, whichever network drew it.
  if (isNativePlacement(handle)) btn_event_closeAd();
}

void DetailAdPlacements::adViewDidClose(AdHandle& handle) {
  const auto box = box_->current();
  // Only a native config closes the box; any other close leaves it.
  if (handle.currentAdConfig().native && box) box->closeInterstitial();
}

void DetailAdPlacements::detaiViewBecomeActive() {
  const auto box = box_->current();
  if (box && box->nativeAdType() == CustomInterstitial::kBaidu && closeBaiduNativeInterstitial_) {
    box->closeInterstitial();
    closeBaiduNativeInterstitial_ = false;
  }
  // The row drops its Baidu view on every return to the app, whether or not a box closed.
  row_->forgetBaiduView();
}

void DetailAdPlacements::clearInterstitial() {
  // Readiness falls first, so neither a later "vod_end" load nor the box can present until the
  // next playCompleted.
  readyToPresentAd_ = false;
  if (ad3_) ad3_->destroyAdView();
  box_->drop();
}

void DetailAdPlacements::cancelAll() {
  // The banner's handle is read from the slot before the slot is dropped; clearing each delegate
  // keeps later outcomes from reaching this object.
  for (const auto& handle : {bannerSlot_ ? bannerSlot_->ad() : nullptr, ad2_, ad3_}) {
    if (!handle) continue;
    handle->cancelAll();
    handle->setDelegate(nullptr);
  }
  clearInterstitial();
  bannerSlot_.reset();
  ad2_.reset();
  ad3_.reset();
  NSNotificationCenter::defaultCenter().removeObserver(ObjectId(this));
}

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "ads/AdHandleDelegate.h"
#include "ads/NativeAdBox.h"
#include "platform/kits/AdCreative.h"
#include "platform/ui/Geometry.h"

class AdHandle;
class AdKitAd;
class BannerSlot;
class CustomInterstitial;
class DetailNativeAdRow;
class UIViewController;

// The title detail screen's three ad placements: the banner at the top ("banner", through the
// screen's banner slot), a native ad ("native_detail") drawn as the row above the episode grid or
// as a native interstitial, and an interstitial after a play ("vod_end").
//
// An interstitial shows only after the player closed and before the next navigation: the screen
// clears it before each segue and whenever it leaves the screen, and a box waits its second and a
// "vod_end" ad its load under that same rule. Only the banner's own handle opens or closes the
// banner slot. After cancelAll no handle and no delayed step reaches the screen. Main thread only.
class DetailAdPlacements : public AdHandleDelegate, public std::enable_shared_from_this<DetailAdPlacements> {
 public:
  static constexpr uint64_t kBannerPosition = 4;
  static constexpr const char* kNativeType = "native_detail";
  static constexpr const char* kVodEndType = "vod_end";
  // A GDT native of another placement than "native_detail" becomes a box only from this source.
  static constexpr uint64_t kGDTBoxSource = 49;
  // A click from this Baidu source takes the Baidu view out of the row.
  static constexpr uint64_t kBaiduRowClickSource = 58;
  static constexpr double kGDTRowDelay = 0.5;
  static constexpr double kBoxDelay = 1.0;
  // The device orientation a click forces: portrait.
  static constexpr long kPortrait = 1;

  // The screen hosts the networks' ads and lays itself out again (`relayout`) when the banner slot
  // or the row changes its room.
  static std::shared_ptr<DetailAdPlacements> create(const std::shared_ptr<UIViewController>& screen,
                                                    std::function<void()> relayout);
  DetailAdPlacements(const std::shared_ptr<UIViewController>& screen, std::function<void()> relayout);

  // The three placements ask for their source lists, banner first.
  void loadAdConfig();
  // The player closed: on the next turn "vod_end" loads and an interstitial may show.
  void playCompleted();
  // No interstitial may show: the waiting one and the box go.
  void clearInterstitial();
  // Tears down: the handles are cancelled and dropped, the interstitial cleared, the app's
  // becoming active no longer heard.
  void cancelAll();
  // The app became active again: a Baidu box whose click said so closes.
  void detaiViewBecomeActive();
  // A tap on the row: the GDT ad's click and report; the row closes.
  void clickNativeAdView();

  // The room the banner takes at the top.
  CGFloat bannerTop() const;
  const std::shared_ptr<DetailNativeAdRow>& view_adview() const { return row_; }
  const std::shared_ptr<BannerSlot>& bannerSlot() const { return bannerSlot_; }
  const std::shared_ptr<AdHandle>& ad2() const { return ad2_; }
  const std::shared_ptr<AdHandle>& ad3() const { return ad3_; }
  const std::shared_ptr<CustomInterstitial>& customAdView() const { return box_->current(); }
  bool readyToPresentAd() const { return readyToPresentAd_; }
  bool closeBaiduNativeInterstitial() const { return closeBaiduNativeInterstitial_; }

  bool implementsLoadAdConfigCompleted() const override { return true; }
  void loadAdConfigCompleted(AdHandle& handle, const std::optional<NSError>& error) override;
  void loadAdCompleted(AdHandle& handle, const std::optional<NSError>& error) override;
  void loadNativeAdCompleted(AdHandle& handle, const std::shared_ptr<AdKitAd>& adObject, const NativeAdData& adData,
                             const std::optional<NSError>& error) override;
  void adViewDidClick(AdHandle& handle) override;
  void adViewDidClose(AdHandle& handle) override;

 private:
  static bool isNativePlacement(const AdHandle& handle);
  static bool isVodEnd(const AdHandle& handle);
  void prepare();
  void gdtNative(AdHandle& handle, const std::shared_ptr<AdKitAd>& loader, const NativeAdData& adData);
  void baiduNative(AdHandle& handle, const std::shared_ptr<AdKitAd>& loader, const NativeAdData& adData);
  void buildGDTAdView();
  void buildBaiduAdView();
  void btn_event_closeAd();
  // A box of the type over the navigation controller's view, shown a second later while an
  // interstitial may show and it is still the screen's box.
  void showInterstitial(AdHandle& handle, const std::shared_ptr<AdKitAd>& native, int64_t type,
                        const std::function<void(CustomInterstitial&)>& fill);
  void becomeReady();

  std::weak_ptr<UIViewController> screen_;
  std::function<void()> relayout_;
  std::shared_ptr<BannerSlot> bannerSlot_;
  std::shared_ptr<AdHandle> ad2_;
  std::shared_ptr<AdHandle> ad3_;
  std::shared_ptr<DetailNativeAdRow> row_;
  bool readyToPresentAd_ = false;
  std::shared_ptr<NativeAdBox> box_;
  bool closeBaiduNativeInterstitial_ = false;
  std::shared_ptr<AdKitAd> gdtNative_;
  std::shared_ptr<const AdCreative> gdtAdData_;
  std::shared_ptr<AdKitAd> baiduNative_;
  std::shared_ptr<const AdCreative> baiduNativeObject_;
};

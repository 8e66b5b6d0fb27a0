#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "ads/AdHandleDelegate.h"
#include "ads/NativeAdBox.h"

class AdHandle;
class CustomInterstitial;
class PlayerViewController;

// The player's three interstitial placements: "vod" when a play starts, "vod_switch" when playback
// moves to another episode and "chaping" while it is paused. A loaded interstitial is presented
// only when it loaded without error, the network says it is ready and no other one is up; a native
// result is drawn in a box over the player 0.3 s later, unless a box or an interstitial is up
// already. While one is up (showInterstitial) the player ignores touches, and the end of an item
// while paused.
//
// The player owns it and is held weakly. After close() no handle calls back and no box comes up.
// Main thread only.
class PlayerAds : public AdHandleDelegate, public std::enable_shared_from_this<PlayerAds> {
 public:
  static constexpr const char* kPausePlacement = "chaping";
  static constexpr const char* kOpenPlacement = "vod";
  static constexpr const char* kSwitchPlacement = "vod_switch";
  static constexpr double kBoxDelay = 0.3;

  explicit PlayerAds(const std::shared_ptr<PlayerViewController>& player);

  // The three placements are made; each asks for its source list on the next turn.
  void open();
  // The play button paused playback: the pause placement loads.
  void playbackPaused();
  // The play button resumed playback: the opening ad goes.
  void playbackResumed();
  // Playback moves to another episode: the switch placement loads unless an interstitial is up.
  void episodeMoving();
  // The player paused on the app's return: the pause placement loads unless an interstitial is up
  // or a click of one of the three sent the user out; the click flags are cleared.
  void returnedToApp();
  // The app became active again: a Baidu box clicked from a click-close source closes.
  void appBecameActive();
  // An item became ready: the first presents the opening ad, later ones the switch ad.
  void itemReady(bool first);
  // A box on show goes back to the front of the player's view.
  void bringBoxToFront();
  void close();

  bool showInterstitial() const { return showInterstitial_; }
  const std::shared_ptr<AdHandle>& ad() const { return ad_; }
  const std::shared_ptr<AdHandle>& adVod() const { return adVod_; }
  const std::shared_ptr<AdHandle>& adSwitch() const { return adSwitch_; }
  const std::shared_ptr<CustomInterstitial>& customAdView() const { return box_->current(); }

  // AdHandleDelegate
  bool implementsLoadAdConfigCompleted() const override { return true; }
  void loadAdConfigCompleted(AdHandle& handle, const std::optional<NSError>& error) override;
  void loadAdCompleted(AdHandle& handle, const std::optional<NSError>& error) override;
  void loadNativeAdCompleted(AdHandle& handle, const std::shared_ptr<AdKitAd>& adObject, const NativeAdData& adData,
                             const std::optional<NSError>& error) override;
  void adViewDidClick(AdHandle& handle) override;
  void adViewDidClose(AdHandle& handle) override;

 private:
  std::shared_ptr<AdHandle> makeHandle(const char* placement);
  // Presents the handle's interstitial when it is loaded and ready and nothing else is up.
  void presentLoaded(AdHandle& handle);
  // The box type for a native result, or 0 when the result has nothing to show.
  static int64_t boxType(const AdKitAd& adObject, const NativeAdData& adData);
  bool paused() const;
  bool itemIsReady() const;
  // The status bar comes back with an ad; it hides again when the player's bars are hidden.
  void hideStatusBarWithBars() const;

  std::weak_ptr<PlayerViewController> player_;
  std::shared_ptr<AdHandle> ad_;
  std::shared_ptr<AdHandle> adVod_;
  std::shared_ptr<AdHandle> adSwitch_;
  std::shared_ptr<NativeAdBox> box_;
  bool showInterstitial_ = false;
  bool closeBaiduNativeInterstitial_ = false;
  bool closed_ = false;
};

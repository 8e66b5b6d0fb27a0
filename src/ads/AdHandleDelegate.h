#pragma once

#include <memory>
#include <optional>

#include "ads/NativeAdData.h"
#include "platform/foundation/NSError.h"

class AdHandle;
class AdKitAd;

// What an ad handle tells its screen, on the main thread. Every method is optional. Whether the
// screen takes the list itself changes what the handle does with it, so that one is asked first.
class AdHandleDelegate {
 public:
  virtual ~AdHandleDelegate() = default;

  // YES when the screen has loadAdConfigCompleted and calls loadAd itself; otherwise the handle
  // loads the first source as soon as the list arrives.
  virtual bool implementsLoadAdConfigCompleted() const { return false; }
  virtual void loadAdConfigCompleted(AdHandle& /*handle*/, const std::optional<NSError>& /*error*/) {}
  // A source not marked native (or source 64, drawn as a banner) loaded or failed.
  virtual void loadAdCompleted(AdHandle& /*handle*/, const std::optional<NSError>& /*error*/) {}
  // A native source loaded (its kit object and its ads), or a source marked native failed (no
  // object, no ads, the error).
  virtual void loadNativeAdCompleted(AdHandle& /*handle*/, const std::shared_ptr<AdKitAd>& /*adObject*/,
                                     const NativeAdData& /*adData*/, const std::optional<NSError>& /*error*/) {}
  // The first step of every click report.
  virtual void adViewDidClick(AdHandle& /*handle*/) {}
  // closeInterstitial ran, or the last step of a "banner" placement's click report.
  virtual void adViewDidClose(AdHandle& /*handle*/) {}
};

#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "ads/CustomInterstitialDelegate.h"

class AdHandle;
class AdKitAd;
class CustomInterstitial;
class UIViewController;

// A native ad result drawn in a CustomInterstitial over a screen, one at a time: the box is made at
// once and presented a fixed delay later, so the screen's own transition settles first. A box shows
// only if it is still the current one when its turn comes and the owner's mayPresent() agrees; a
// box dropped or replaced before its turn never comes up. A tap on the box reports the click on
// its handle and opens an InMobi landing page; a box that closes itself is let go and the owner
// hears closed(). Held by its owner, which it calls back while it lives. Main thread only.
class NativeAdBox : public CustomInterstitialDelegate, public std::enable_shared_from_this<NativeAdBox> {
 public:
  NativeAdBox(double delay, std::function<bool()> mayPresent, std::function<void()> closed);

  // Replaces the current box with one of the type over the host, sized by the handle's source and
  // filled with the result's content, and schedules its presentation.
  void show(const std::shared_ptr<UIViewController>& host, AdHandle& handle, const std::shared_ptr<AdKitAd>& native,
            int64_t type, const std::function<void(CustomInterstitial&)>& fill);
  // The current box leaves the screen and never hears or calls back again.
  void drop();
  // The current box is let go where it is (its screen is going with it).
  void forget();
  const std::shared_ptr<CustomInterstitial>& current() const { return current_; }

  void customInterstitialDidClick(CustomInterstitial& interstitial) override;
  void customInterstitialDidClose(CustomInterstitial& interstitial) override;

 private:
  void present(const std::weak_ptr<CustomInterstitial>& box);

  double delay_;
  std::function<bool()> mayPresent_;
  std::function<void()> closed_;
  std::shared_ptr<CustomInterstitial> current_;
};

#pragma once

class CustomInterstitial;

// The screen that shows a native interstitial hears its close and its taps here (both optional).
// On a tap it sends the click report through the interstitial's ad handle, opens an InMobi ad's
// landing page itself, and closes the overlay when the source says click_close.
class CustomInterstitialDelegate {
 public:
  virtual ~CustomInterstitialDelegate() = default;
  virtual void customInterstitialDidClose(CustomInterstitial& /*interstitial*/) {}
  virtual void customInterstitialDidClick(CustomInterstitial& /*interstitial*/) {}
};

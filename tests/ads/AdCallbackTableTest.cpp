/*
 * Checks the table that turns each ad network's kit callbacks into the outcome the ad handle acts
 * on, one network, kind and callback at a time. It also checks which clicks force a device
 * orientation. On a mismatch, each case prints the network, kind and callback names, so the
 * failing row can be found.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ads/AdCallbackTable.h"

namespace {

using enum AdKitCallback;
using enum AdOutcome;

// One row: the callback a kit of this network and kind sends, and the outcome expected for it.
struct Case {
  AdNetwork network;
  AdKind kind;
  AdKitCallback callback;
  AdOutcome outcome;
};

TEST(AdCallbackTableTest, EachNetworksCallbacksMeanWhatTheNetworkMeansByThem) {
  constexpr AdNetwork google = AdNetwork::Google, inMobi = AdNetwork::InMobi, gdt = AdNetwork::GDT,
                      baidu = AdNetwork::Baidu;
  constexpr AdKind banner = AdKind::Banner, box = AdKind::Interstitial, native = AdKind::Native;
  // The same callback means different things per network and kind. WillClose is a Click for a GDT
  // banner but CloseWhenClickClose for a GDT native. DidDismissScreen is Close for a GDT or Baidu
  // interstitial but Nothing for an InMobi one.
  const std::vector<Case> cases{
      {gdt, banner, DidLoad, Success},
      {gdt, banner, DidFailToLoad, Failure},
      {gdt, banner, DidClick, Click},
      {gdt, banner, WillClose, Click},  // its own close counts as a click
      {gdt, box, DidLoad, Success},
      {gdt, box, DidDismissScreen, Close},
      {gdt, box, WillDismissScreen, Nothing},
      {gdt, native, DidLoad, NativeSuccess},
      {gdt, native, WillClose, CloseWhenClickClose},
      {gdt, native, WillPresentScreen, ConsoleLine},
      {gdt, native, AppWillEnterBackground, ConsoleLine},
      {google, banner, WillPresentScreen, Click},
      {google, banner, WillLeaveApplication, Click},
      {google, box, WillLeaveApplication, Click},
      {google, box, WillDismissScreen, Close},  // and again on did dismiss: it closes twice
      {google, box, DidDismissScreen, Close},
      {inMobi, banner, DidClick, Click},
      {inMobi, banner, WillLeaveApplication, Click},
      {inMobi, banner, WillPresentScreen, Nothing},
      {inMobi, banner, DidDismissScreen, Nothing},
      {inMobi, banner, RewardActionCompleted, Nothing},
      {inMobi, box, WillDismissScreen, Close},
      {inMobi, box, DidDismissScreen, Nothing},
      {inMobi, native, DidLoad, NativeSuccess},
      {inMobi, native, WillLeaveApplication, CloseWhenClickClose},
      {inMobi, native, DidPresentScreen, Nothing},
      {baidu, banner, DidShow, Success},
      {baidu, banner, DidFailToShow, Failure},
      {baidu, box, DidDismissScreen, Close},
      {baidu, native, DidClick, Click},
      {baidu, native, VideoAreaClicked, Click},
      {baidu, native, LandingPageDismissed, CloseWhenClickClose},
  };
  // The cases are unpacked by structured binding, so the streamed names after a failed EXPECT_EQ
  // identify the row.
  for (const auto& [network, kind, callback, outcome] : cases) {
    EXPECT_EQ(AdCallbackTable::outcome(network, kind, callback), outcome)
        << adNetworkName(network) << " " << adKindName(kind) << " " << adKitCallbackName(callback);
  }
}

TEST(AdCallbackTableTest, OnlyBaiduClicksTurnTheDevice) {
  // Baidu banners are expected to force orientation 1 and Baidu interstitials 4. A Baidu native
  // and a GDT banner force none.
  EXPECT_EQ(AdCallbackTable::clickOrientation(AdNetwork::Baidu, AdKind::Banner), 1);
  EXPECT_EQ(AdCallbackTable::clickOrientation(AdNetwork::Baidu, AdKind::Interstitial), 4);
  EXPECT_EQ(AdCallbackTable::clickOrientation(AdNetwork::Baidu, AdKind::Native), std::nullopt);
  EXPECT_EQ(AdCallbackTable::clickOrientation(AdNetwork::GDT, AdKind::Banner), std::nullopt);
}

}  // namespace

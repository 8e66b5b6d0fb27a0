/*
 * Each kit callback is translated by a linear scan of a constexpr row array keyed by network, kind
 * and callback, and the first matching row's outcome is returned. The click orientation is decided
 * apart from the rows, by network and kind alone. Both functions are static and read only constant
 * data, so they hold no state and need no call order.
 */
#include "ads/AdCallbackTable.h"

#include <array>

namespace {

using enum AdKitCallback;
using enum AdOutcome;

// One mapping: the outcome the handle takes when this network's ad of this kind sends this
// callback.
struct Row {
  AdNetwork network;
  AdKind kind;
  AdKitCallback callback;
  AdOutcome outcome;
};

// Short aliases so that the rows below name networks and kinds without their enum prefix.
constexpr AdNetwork kGoogle = AdNetwork::Google;
constexpr AdNetwork kInMobi = AdNetwork::InMobi;
constexpr AdNetwork kGDT = AdNetwork::GDT;
constexpr AdNetwork kBaidu = AdNetwork::Baidu;
constexpr AdKind kBanner = AdKind::Banner;
constexpr AdKind kInterstitial = AdKind::Interstitial;
constexpr AdKind kNative = AdKind::Native;

// There are no Google native rows, so every Google native callback comes out as Nothing. Baidu
// banners succeed and fail on DidShow and DidFailToShow, not on the load callbacks. Two rows of
// one network and kind may share an outcome, as with the two InMobi banner click callbacks.
constexpr std::array kRows{
    Row{kGDT, kBanner, DidLoad, Success},
    Row{kGDT, kBanner, DidFailToLoad, Failure},
    Row{kGDT, kBanner, DidClick, Click},
    Row{kGDT, kBanner, WillClose, Click},
    Row{kGDT, kInterstitial, DidLoad, Success},
    Row{kGDT, kInterstitial, DidFailToLoad, Failure},
    Row{kGDT, kInterstitial, DidClick, Click},
    Row{kGDT, kInterstitial, DidDismissScreen, Close},
    Row{kGDT, kNative, DidLoad, NativeSuccess},
    Row{kGDT, kNative, DidFailToLoad, Failure},
    Row{kGDT, kNative, WillClose, CloseWhenClickClose},
    Row{kGDT, kNative, WillPresentScreen, ConsoleLine},
    Row{kGDT, kNative, AppWillEnterBackground, ConsoleLine},
    Row{kGoogle, kBanner, DidLoad, Success},
    Row{kGoogle, kBanner, DidFailToLoad, Failure},
    Row{kGoogle, kBanner, WillPresentScreen, Click},
    Row{kGoogle, kBanner, WillLeaveApplication, Click},
    Row{kGoogle, kInterstitial, DidLoad, Success},
    Row{kGoogle, kInterstitial, DidFailToLoad, Failure},
    Row{kGoogle, kInterstitial, WillLeaveApplication, Click},
    Row{kGoogle, kInterstitial, WillDismissScreen, Close},
    Row{kGoogle, kInterstitial, DidDismissScreen, Close},
    Row{kInMobi, kBanner, DidLoad, Success},
    Row{kInMobi, kBanner, DidFailToLoad, Failure},
    Row{kInMobi, kBanner, DidClick, Click},
    Row{kInMobi, kBanner, WillLeaveApplication, Click},
    Row{kInMobi, kInterstitial, DidLoad, Success},
    Row{kInMobi, kInterstitial, DidFailToLoad, Failure},
    Row{kInMobi, kInterstitial, DidClick, Click},
    Row{kInMobi, kInterstitial, WillDismissScreen, Close},
    Row{kInMobi, kNative, DidLoad, NativeSuccess},
    Row{kInMobi, kNative, DidFailToLoad, Failure},
    Row{kInMobi, kNative, WillLeaveApplication, CloseWhenClickClose},
    Row{kBaidu, kBanner, DidShow, Success},
    Row{kBaidu, kBanner, DidFailToShow, Failure},
    Row{kBaidu, kBanner, DidClick, Click},
    Row{kBaidu, kInterstitial, DidLoad, Success},
    Row{kBaidu, kInterstitial, DidFailToLoad, Failure},
    Row{kBaidu, kInterstitial, DidClick, Click},
    Row{kBaidu, kInterstitial, DidDismissScreen, Close},
    Row{kBaidu, kNative, DidLoad, NativeSuccess},
    Row{kBaidu, kNative, DidFailToLoad, Failure},
    Row{kBaidu, kNative, DidClick, Click},
    Row{kBaidu, kNative, VideoAreaClicked, Click},
    Row{kBaidu, kNative, LandingPageDismissed, CloseWhenClickClose},
};

}  // namespace

// The scan covers the 45 rows in order and stops at the first match, so a repeated triple would
// leave its later rows unreachable. Example: (InMobi, Banner, WillLeaveApplication) gives Click,
// while (Google, Native, DidLoad) matches no row and gives Nothing.
AdOutcome AdCallbackTable::outcome(AdNetwork network, AdKind kind, AdKitCallback callback) {
  for (const auto& row : kRows) {
    if (row.network == network && row.kind == kind && row.callback == callback) return row.outcome;
  }
  return Nothing;
}

// Any network other than Baidu, and a Baidu native or splash, gets no orientation, so the click is
// reported without turning the device.
std::optional<long> AdCallbackTable::clickOrientation(AdNetwork network, AdKind kind) {
  if (network != AdNetwork::Baidu) return std::nullopt;
  if (kind == AdKind::Banner) return 1;
  if (kind == AdKind::Interstitial) return 4;
  return std::nullopt;
}

/*
 * Turns the network, kind and callback enums into the short names used in server paths and kit
 * records, each by a switch with one case per enumerator.
 */
#include "platform/kits/AdNetwork.h"

std::string adNetworkName(AdNetwork network) {
  switch (network) {
    case AdNetwork::Google: return "google";
    case AdNetwork::InMobi: return "inmobi";
    case AdNetwork::GDT: return "gdt";
    case AdNetwork::Baidu: return "baidu";
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer; the caller
  // then gets an empty name.
  return "";
}

std::string adKindName(AdKind kind) {
  switch (kind) {
    case AdKind::Banner: return "banner";
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Native: return "native";
    case AdKind::Splash: return "splash";
  }
  // An out-of-range kind also gives an empty name, which in a server address leaves an empty last
  // path segment.
  return "";
}

std::string adKitCallbackName(AdKitCallback callback) {
  switch (callback) {
    case AdKitCallback::DidLoad: return "didLoad";
    case AdKitCallback::DidFailToLoad: return "didFailToLoad";
    case AdKitCallback::DidShow: return "didShow";
    case AdKitCallback::DidFailToShow: return "didFailToShow";
    case AdKitCallback::DidClick: return "didClick";
    case AdKitCallback::VideoAreaClicked: return "videoAreaClicked";
    case AdKitCallback::WillClose: return "willClose";
    case AdKitCallback::WillPresentScreen: return "willPresentScreen";
    case AdKitCallback::DidPresentScreen: return "didPresentScreen";
    case AdKitCallback::WillDismissScreen: return "willDismissScreen";
    case AdKitCallback::DidDismissScreen: return "didDismissScreen";
    case AdKitCallback::WillLeaveApplication: return "willLeaveApplication";
    case AdKitCallback::AppWillEnterBackground: return "appWillEnterBackground";
    case AdKitCallback::RewardActionCompleted: return "rewardActionCompleted";
    case AdKitCallback::LandingPageDismissed: return "landingPageDismissed";
  }
  // Callback names are the enumerator names with a lowercase first letter, e.g. DidLoad gives
  // "didLoad"; an unknown value gives an empty name.
  return "";
}

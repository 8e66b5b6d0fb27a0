#pragma once

#include <string>

// The four ad networks whose kits the app carries, and the kinds of ad each kit makes.
enum class AdNetwork { Google, InMobi, GDT, Baidu };
enum class AdKind { Banner, Interstitial, Native, Splash };

// What a kit tells the owner of one of its ads. Each network's kit sends the subset its own client
// sends, under these shared names; what each means to the app is the app's business.
enum class AdKitCallback {
  DidLoad,
  DidFailToLoad,
  DidShow,        // impression (a Baidu banner reports its load this way)
  DidFailToShow,  // a Baidu banner's or a splash's failure
  DidClick,
  VideoAreaClicked,
  WillClose,  // the ad's own close control (a GDT banner, a GDT native ad, a splash)
  WillPresentScreen,
  DidPresentScreen,
  WillDismissScreen,
  DidDismissScreen,
  WillLeaveApplication,
  AppWillEnterBackground,
  RewardActionCompleted,
  LandingPageDismissed,
};

// The names in the ad server's paths and in the kits' records: "google", "banner", ...
std::string adNetworkName(AdNetwork network);
std::string adKindName(AdKind kind);
std::string adKitCallbackName(AdKitCallback callback);

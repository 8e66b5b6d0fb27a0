/*
 * Builds, for one loader, the network kit object that a source record asks for. It fills the
 * record's appkey and placement into the keys each network's client reads, adds the banner frame
 * and a few fixed switches, and loads nothing. Missing text fields become empty strings. Of the
 * root view controller, only whether one exists is passed on. Each InMobi loader goes through one
 * helper that starts the InMobi client before the object is made.
 */
#include "ads/AdLoaders.h"

#include "core/model/AdConfig.h"
#include "platform/kits/AdKitAd.h"
#include "platform/kits/AdKits.h"
#include "platform/ui/UIView.h"

namespace {

// A record with no appkey or placement gives "", so every set below gets a string.
std::string textOf(const std::optional<std::string>& text) { return text.value_or(""); }

// The frame is stored as four numbers in the order x, y, width, height; a 320×50 banner at the
// origin gives [0, 0, 320, 50].
Value frameValue(const CGRect& frame) {
  return Value::array({frame.origin.x, frame.origin.y, frame.size.width, frame.size.height});
}

// InMobi takes its placement as a signed 64-bit number.
int64_t inMobiPlacement(const AdConfig& config) { return integerValue(Value(textOf(config.placeid))); }

// InMobi gets its placement as the number from inMobiPlacement, while the other networks get the
// placement text.
std::shared_ptr<AdKitAd> startInMobi(const AdConfig& config, AdKind kind) {
  AdKits::shared().startInMobi(textOf(config.appkey));
  auto ad = AdKitAd::make(AdNetwork::InMobi, kind);
  ad->set("placeid", inMobiPlacement(config));
  return ad;
}

// The frame is both recorded on the kit object and applied to its view, so the object's view must
// already exist here.
void giveBannerFrame(AdKitAd& ad, const CGRect& frame) {
  ad.set("frame", frameValue(frame));
  ad.view()->setFrame(frame);
}

}  // namespace

// The narrowing cast runs before the zero test, so a value such as 4294967296 becomes 0 in 32 bits
// (modular since C++20) and then asks for one; negative values pass through unchanged.
int32_t AdLoaders::nativeCount(int64_t count) {
  const auto asked = static_cast<int32_t>(count);
  return asked == 0 ? 1 : asked;
}

std::shared_ptr<AdKitAd> AdLoaders::make(AdLoader loader, const AdConfig& config, const CGRect& bannerFrame,
                                         const std::shared_ptr<UIViewController>& rootViewController) {
  const std::string placeid = textOf(config.placeid);
  const std::string appkey = textOf(config.appkey);
  // Only a flag for whether a root exists is handed to the clients that take one (the Google
  // banner, the GDT banner and the GDT native), never the controller itself.
  const bool hasRoot = rootViewController != nullptr;
  std::shared_ptr<AdKitAd> ad;
  // The switch lists all eleven loaders, so a value outside the enum leaves `ad` null and returns
  // it as such.
  switch (loader) {
    case AdLoader::GoogleBanner:
      ad = AdKitAd::make(AdNetwork::Google, AdKind::Banner);
      ad->set("adSize", "portraitSmartBanner");
      ad->set("placeid", placeid);
      ad->set("rootViewController", hasRoot);
      giveBannerFrame(*ad, bannerFrame);
      break;
    case AdLoader::InMobiBanner:
      ad = startInMobi(config, AdKind::Banner);
      giveBannerFrame(*ad, bannerFrame);
      break;
    case AdLoader::GDTBanner:
      ad = AdKitAd::make(AdNetwork::GDT, AdKind::Banner);
      ad->set("appkey", appkey);
      ad->set("placeid", placeid);
      ad->set("currentViewController", hasRoot);
      // The close button and GPS switches are fixed off for every GDT banner, whatever the record
      // says.
      ad->set("showCloseBtn", false);
      ad->set("isGpsOn", false);
      giveBannerFrame(*ad, bannerFrame);
      break;
    case AdLoader::BaiduBanner:
      ad = AdKitAd::make(AdNetwork::Baidu, AdKind::Banner);
      // The Baidu clients of every kind ask their delegate for the publisher id: the record's appkey.
      ad->set("publisherId", appkey);
      ad->set("placeid", placeid);
      ad->set("adType", 0);
      giveBannerFrame(*ad, bannerFrame);
      break;
    case AdLoader::GoogleInterstitial:
      ad = AdKitAd::make(AdNetwork::Google, AdKind::Interstitial);
      ad->set("placeid", placeid);
      break;
    case AdLoader::InMobiInterstitial: ad = startInMobi(config, AdKind::Interstitial); break;
    case AdLoader::GDTChaping:
      ad = AdKitAd::make(AdNetwork::GDT, AdKind::Interstitial);
      ad->set("appkey", appkey);
      ad->set("placeid", placeid);
      ad->set("isGpsOn", false);
      break;
    case AdLoader::BaiduInterstitial:
      ad = AdKitAd::make(AdNetwork::Baidu, AdKind::Interstitial);
      ad->set("publisherId", appkey);
      ad->set("placeid", placeid);
      ad->set("interstitialType", 5);
      break;
    case AdLoader::GDTNative:
      ad = AdKitAd::make(AdNetwork::GDT, AdKind::Native);
      ad->set("appkey", appkey);
      ad->set("placeid", placeid);
      ad->set("controller", hasRoot);
      // This is the record's count after nativeCount, so a count of 0 asks GDT for one ad.
      ad->set("count", nativeCount(config.count));
      break;
    case AdLoader::BaiduNative:
      // The Baidu client asks its delegate for these; the handle answers from the record.
      ad = AdKitAd::make(AdNetwork::Baidu, AdKind::Native);
      ad->set("publisherId", appkey);
      ad->set("placeid", placeid);
      ad->set("enableLocation", false);
      break;
    // InMobi natives, the banner-drawn source 64 among them, get no frame here; only the banner
    // loaders call giveBannerFrame.
    case AdLoader::InMobiNative: ad = startInMobi(config, AdKind::Native); break;
  }
  return ad;
}

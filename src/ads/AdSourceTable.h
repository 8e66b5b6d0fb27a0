#pragma once

#include <cstdint>
#include <optional>

#include "platform/kits/AdNetwork.h"

// The eleven loaders of a placement's sources: one per network and kind (Google has no native).
enum class AdLoader {
  GoogleBanner,
  InMobiBanner,
  GDTBanner,
  BaiduBanner,
  GoogleInterstitial,
  InMobiInterstitial,
  GDTChaping,
  BaiduInterstitial,
  GDTNative,
  BaiduNative,
  InMobiNative,
};

// The backend's source ids: which loader an id calls. Several ids stand for one loader; any other
// id (the start-up splash ids among them) has none and is skipped.
class AdSourceTable {
 public:
  // The InMobi native source that the handle draws as a banner itself.
  static constexpr uint64_t kNativeBannerId = 64;

  static std::optional<AdLoader> loaderFor(uint64_t sourceId);
  static AdNetwork networkOf(AdLoader loader);
  static AdKind kindOf(AdLoader loader);
};

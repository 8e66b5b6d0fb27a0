#pragma once

#include <memory>

#include "ads/AdSourceTable.h"
#include "platform/ui/Geometry.h"

class AdConfig;
class AdKitAd;
class UIViewController;

// Makes the kit object of one loader for a source record, set up as that network's client wants
// it (keys, placement, sizes, switches), not yet loaded. Every InMobi loader starts the InMobi
// client with the record's appkey first.
class AdLoaders {
 public:
  static std::shared_ptr<AdKitAd> make(AdLoader loader, const AdConfig& config, const CGRect& bannerFrame,
                                       const std::shared_ptr<UIViewController>& rootViewController);
  // A GDT native asks for `count` ads as a 32-bit value; 0 asks for one.
  static int32_t nativeCount(int64_t count);
};

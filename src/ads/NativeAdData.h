#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/AdKitAd.h"

// The ads of a native success: GDT ad records or Baidu native ad objects in `records`, or an
// InMobi native's content dictionary in `content`. Empty on a failure.
struct NativeAdData {
  AdKitAd::Creatives records;
  Value content = nullptr;
};

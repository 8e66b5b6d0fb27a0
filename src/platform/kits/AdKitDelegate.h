#pragma once

#include "platform/kits/AdNetwork.h"

class AdKitAd;

// The owner of a kit's ad: every callback of the ad's network comes here, on the main thread.
class AdKitDelegate {
 public:
  virtual ~AdKitDelegate() = default;
  virtual void adKitDidCallBack(AdKitAd& ad, AdKitCallback callback) = 0;
};

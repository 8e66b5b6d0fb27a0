#pragma once

#include "platform/kits/SplashCacheKit.h"

// Fetches splash ads for the splash cache kit from the backend ("inmobi_splash_request.php" with
// the advertising identifier), on the kit's queue: a synchronous request of its own, not
// deciphered, run through the kit's request (so that a stopped kit cancels it), whose envelope's
// data goes to the kit unchanged when its status is 200. Any other outcome, a cancel among them,
// hands the kit nothing.
class InMobiRequestHandler : public SplashRequestDelegate {
 public:
  static constexpr const char* kScript = "inmobi_splash_request.php";

  void fetchSplashAds(SplashKitRequest& request) override;
};

#pragma once

#include <string>

class AdKitAd;

// How a kit asks the ad server for a creative: GET "<server>/kit/<network>/<kind>?placeid=<id>",
// with "&count=<n>" when the app asked for a number of ads, answered by {"ads": [ad, ...]} in
// plain JSON (see AdCreative::fromServer). An answer with at least one usable ad is a fill;
// anything else, a failure or no answer is a no-fill. The request holds the ad weakly: an ad
// dropped meanwhile hears nothing.
class AdServerRequest {
 public:
  static void start(const std::string& server, AdKitAd& ad);
  static std::string address(const std::string& server, const AdKitAd& ad);
};

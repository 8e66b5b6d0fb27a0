#pragma once

#include <string>

#include "platform/foundation/Value.h"

class BackendServer;

// The catalog's ads (the file kAdsFile of the catalog): a switch, each placement's source list,
// the creatives that the ad kits ask the server for, the start-up splash entry and the splash ads
// of the splash cache kit. With "enabled" false every placement has no source, the start-up reply
// carries no splash, and the kits find nothing.
//
//   {"enabled": true,
//    "startup": [{"id": 69}],                           the start-up reply's "adv"
//    "placements": {"banner": [{"id": 21, ...}], ...},  adv_config_v3.php by "t"
//    "creatives": {"gdt/banner": [{"title", "description", "image", "icon", "landing"}], ...},
//    "splash": [{"image", "landing", "render": [...], "click": [...]}]}
class CatalogAds {
 public:
  static constexpr const char* kAdsFile = "ads/ads.json";

  // From now on the server answers "/adv_config_v3.php", "/ad_clicked_kelpowin.php",
  // "/inmobi_splash_request.php" and "/kit/<network>/<kind>", and the start-up reply's "adv"
  // follows the switch (initData is the start-up reply's data as the catalog has it).
  static void serve(const Value& ads, Value initData, BackendServer& server);

  // The splash request's data: the ad server's answer as JSON text, each ad's content in Base64.
  static std::string splashAnswer(const Value& splash);
};

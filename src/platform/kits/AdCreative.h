#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

// One ad as a kit hands it out: a GDT ad record, a Baidu native ad object, the content of an
// InMobi native, or what a banner or interstitial shows. A kit shares one record between the
// screens that draw it, so a record's address is its identity.
struct AdCreative {
  std::string title;
  std::string description;
  std::string imageURL;
  std::string iconURL;
  std::string landingURL;
  std::vector<std::string> trackers;  // pinged on the ad's impression
  long materialType = 0;               // a Baidu native ad's: 0 is an image ad
  bool expired = false;                // a Baidu native ad's: too old to be shown

  // One ad of the ad server's reply ("title", "description", "image", "icon", "landing",
  // "trackers", "material", "expired"); nothing without an image.
  static std::optional<AdCreative> fromServer(const Value& ad);
  // The content an InMobi native gives as text: "title", "description", "screenshots" {"url"},
  // "icon" {"url"}, and "landingURL" when there is one.
  Value inMobiContent() const;
};

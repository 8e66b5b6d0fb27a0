/*
 * Reads one ad from the ad server's reply into an AdCreative, and writes a creative back out in
 * the shape an InMobi native gives.
 */
#include "platform/kits/AdCreative.h"

namespace {

// An absent key and a value that is not text both read as the empty text.
std::string textAt(const Value& ad, const char* key) {
  const auto found = ad.find(key);
  return found != ad.end() && found->is_string() ? found->get<std::string>() : "";
}

}  // namespace

std::optional<AdCreative> AdCreative::fromServer(const Value& ad) {
  if (!ad.is_object()) return std::nullopt;
  AdCreative creative;
  creative.imageURL = textAt(ad, "image");
  // An ad whose image is missing, is not text, or is empty is dropped.
  if (creative.imageURL.empty()) return std::nullopt;
  creative.title = textAt(ad, "title");
  creative.description = textAt(ad, "description");
  creative.iconURL = textAt(ad, "icon");
  creative.landingURL = textAt(ad, "landing");
  if (const auto trackers = ad.find("trackers"); trackers != ad.end() && trackers->is_array()) {
    for (const auto& tracker : *trackers) {
      // Entries that are not texts are skipped, and the rest keep their order.
      if (tracker.is_string()) creative.trackers.push_back(tracker.get<std::string>());
    }
  }
  // Only integer numbers are taken; a float or a text leaves the material at 0.
  if (const auto material = ad.find("material"); material != ad.end() && material->is_number_integer()) {
    creative.materialType = material->get<long>();
  }
  if (const auto expired = ad.find("expired"); expired != ad.end() && expired->is_boolean()) {
    creative.expired = expired->get<bool>();
  }
  return creative;
}

Value AdCreative::inMobiContent() const {
  Value content = Value::object();
  content["title"] = title;
  content["description"] = description;
  // The screenshot and icon objects are written even when their address is empty; only the landing
  // page is left out when it is empty.
  content["screenshots"] = Value{{"url", imageURL}};
  content["icon"] = Value{{"url", iconURL}};
  if (!landingURL.empty()) content["landingURL"] = landingURL;
  return content;
}

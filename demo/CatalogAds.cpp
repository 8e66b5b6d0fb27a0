/*
 * Turns the catalog's ads object into fixed replies and one responder on the server. serve reads
 * the "enabled" switch once. When it is off, every source it reads from is replaced by an empty
 * value, so the placement, splash and kit paths still answer, but with nothing in them. The
 * start-up reply is rewritten only when the catalog supplied its data as an object.
 */
#include "demo/CatalogAds.h"

#include <array>

#include "demo/BackendServer.h"
#include "platform/foundation/Base64.h"

namespace {

// A missing key and a non-object both give the shared null, so callers can chain lookups without
// checking first.
const Value& member(const Value& object, const char* key) {
  static const Value none;
  if (!object.is_object()) return none;
  const auto found = object.find(key);
  return found == object.end() ? none : *found;
}

// Anything but an array reads as an empty array, so a malformed entry becomes "[]" in a reply.
const Value& arrayOr(const Value& value) {
  static const Value empty = Value::array();
  return value.is_array() ? value : empty;
}

BackendServer::Reply plainJson(const Value& body) {
  BackendServer::Reply reply;
  reply.body = body.dump();
  reply.headers.emplace_back("Content-Type", "application/json");
  return reply;
}

Value trackers(const Value& urls) { return Value{{"urls", arrayOr(urls)}}; }

}  // namespace

std::string CatalogAds::splashAnswer(const Value& splash) {
  Value ads = Value::array();
  for (const auto& ad : arrayOr(splash)) {
    const Value content{{"screenshots", {{"url", member(ad, "image")}}},
                        {"icon", {{"url", member(ad, "image")}}},
                        {"landingURL", member(ad, "landing")}};
    ads.push_back(Value{{"pubContent", Base64::encode(content.dump())},
                        {"eventTracking",
                         {{"18", trackers(member(ad, "render"))}, {"8", trackers(member(ad, "click"))}, {"120", trackers({})}}}});
  }
  return Value{{"requestId", "demo"}, {"ads", ads}}.dump();
}

void CatalogAds::serve(const Value& ads, Value initData, BackendServer& server) {
  // Only a true switch enables ads; a missing switch counts as off.
  const bool enabled = member(ads, "enabled") == true;
  if (initData.is_object()) {
    initData["adv"] = enabled ? arrayOr(member(ads, "startup")) : Value::array();
    server.setEnvelope("/init.php", initData);
  }
  const Value placements = enabled ? member(ads, "placements") : Value::object();
  // The responder answers from the placements captured here. Query "t" names the placement, and a
  // missing or unknown name gets an empty array.
  server.setResponder("/adv_config_v3.php", [&server, placements](const BackendServer::RecordedRequest& request) {
    return server.envelopeReply(arrayOr(member(placements, request.queryValue("t").value_or("").c_str())));
  });
  server.setEnvelope("/ad_clicked_kelpowin.php", Value::object());
  // The splash data is JSON text inside a plain, unenciphered JSON envelope, not a nested object.
  const Value splash = Value{{"status", 200}, {"data", splashAnswer(enabled ? member(ads, "splash") : Value())}};
  server.setReply("/inmobi_splash_request.php", plainJson(splash));
  const Value creatives = enabled ? member(ads, "creatives") : Value::object();
  // All sixteen "/kit/<network>/<kind>" paths are always set. Each answers {"ads": [...]} from the
  // creatives keyed "<network>/<kind>".
  for (const char* network : {"google", "inmobi", "gdt", "baidu"}) {
    for (const char* kind : {"banner", "interstitial", "native", "splash"}) {
      const std::string key = std::string(network) + "/" + kind;
      server.setReply("/kit/" + key, plainJson(Value{{"ads", arrayOr(member(creatives, key.c_str()))}}));
    }
  }
}

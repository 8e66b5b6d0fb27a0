/*
 * Builds the server address from an ad's settings and runs the request asynchronously, turning its
 * answer into a fill or a no-fill. creativesOf keeps only what a 200 reply's "ads" array holds
 * that AdCreative::fromServer accepts; start() sends a non-empty result as a fill, anything else
 * as a no-fill.
 */
#include "platform/kits/AdServerRequest.h"

#include <memory>

#include "platform/foundation/JsonText.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakCallback.h"
#include "platform/kits/AdKitAd.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/PercentEncoding.h"

namespace {

AdKitAd::Creatives creativesOf(HttpRequest& request) {
  AdKitAd::Creatives creatives;
  // Any other status counts as no ads, whatever the body holds.
  if (request.responseStatusCode() != 200) return creatives;
  const auto reply = JsonText::parse(request.responseString());
  if (!reply || !reply->is_object()) return creatives;
  const auto ads = reply->find("ads");
  if (ads == reply->end() || !ads->is_array()) return creatives;
  for (const auto& ad : *ads) {
    if (auto creative = AdCreative::fromServer(ad)) creatives.push_back(std::make_shared<const AdCreative>(*creative));
  }
  return creatives;
}

}  // namespace

std::string AdServerRequest::address(const std::string& server, const AdKitAd& ad) {
  const Value& placeid = ad.setting("placeid");
  // A string placeid goes in as is, a missing one as an empty value, and any other JSON value as
  // its dump text, e.g. the number 42 as "42".
  const std::string place = placeid.is_string() ? placeid.get<std::string>() : placeid.is_null() ? "" : placeid.dump();
  PercentEncoding::QueryItems query{{"placeid", place}};
  // count is added only when it was set as an integer; e.g. 3 on a Google banner gives
  // "<server>/kit/google/banner?placeid=...&count=3".
  if (const Value& count = ad.setting("count"); count.is_number_integer()) query.emplace_back("count", count.dump());
  return PercentEncoding::addressWithQuery(server + "/kit/" + adNetworkName(ad.network()) + "/" + adKindName(ad.kind()),
                                          query);
}

void AdServerRequest::start(const std::string& server, AdKitAd& ad) {
  const auto request = HttpRequest::requestWithURL(address(server, ad));
  const auto kitAd = ad.shared_from_this();
  request->setFinishedHandler(weakBind(kitAd, [](AdKitAd& receiver, HttpRequest& finished) {
    auto creatives = creativesOf(finished);
    if (creatives.empty()) {
      receiver.noFill();
    } else {
      receiver.fill(std::move(creatives));
    }
  }));
  request->setFailedHandler(weakBind(kitAd, [](AdKitAd& receiver, HttpRequest& failed) {
    // The error's description becomes the failure reason when there is an error; otherwise the
    // default no-ad reason is used.
    receiver.noFill(failed.error() ? failed.error()->localizedDescription() : std::string(AdKitAd::kNoAdReason));
  }));
  request->startAsynchronous();
}

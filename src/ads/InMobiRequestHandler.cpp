/*
 * Requests splash ads from the content backend with the advertising identifier and the standard
 * parameters added, and hands the envelope's data to the kit as text.
 */
#include "ads/InMobiRequestHandler.h"

#include "core/context/AppSettings.h"
#include "core/model/ApiResponse.h"
#include "core/net/Communication.h"
#include "platform/kits/AdvertisingIdentifier.h"
#include "platform/net/HttpRequest.h"

void InMobiRequestHandler::fetchSplashAds(SplashKitRequest& request) {
  const Value params{{"ifa", AdvertisingIdentifier::advertisingIdentifier()}};
  const std::string address = Communication::addressWithStandardParameters(
      AppSettings::current().scriptAddress(AppSettings::Backend::Content, kScript), params);
  const auto fetch = HttpRequest::requestWithURL(address);
  // Through the kit, which cancels it when the app quits rather than waiting on the server.
  request.startSynchronous(fetch);
  // A cancelled or failed request returns without calling populate.
  if (fetch->isCancelled() || fetch->error()) return;
  const auto envelope = ApiResponse::initWithJson(fetch->responseString());
  if (!envelope || envelope->status != 200) return;
  const Value& data = envelope->data.value;
  // String data goes as it is; any other JSON, such as an object, goes as its serialised text.
  request.populate(data.is_string() ? data.get<std::string>() : data.dump());
}

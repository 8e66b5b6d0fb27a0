/*
 * Builds the stream host's resolution address from the configured script address and kPath, with
 * the Base64 of the address, the episode id and the app version as encoded query values.
 */
#include "core/net/StreamResolution.h"

#include "core/context/AppSettings.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/NSBundle.h"
#include "platform/net/PercentEncoding.h"

namespace StreamResolution {

std::string addressFor(const std::string& address, const std::string& episodeId) {
  const std::string endpoint = AppSettings::current().scriptAddress(AppSettings::Backend::Stream, kPath);
  return PercentEncoding::addressWithQuery(
      endpoint, {{"o", Base64::encode(address)}, {"sid", episodeId}, {"v", NSBundle::mainBundle()->shortVersion()}});
}

}  // namespace StreamResolution

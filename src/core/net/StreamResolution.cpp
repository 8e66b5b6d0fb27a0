#include "core/net/StreamResolution.h"

#include "core/context/AppSettings.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSBundle.h"

namespace StreamResolution {

std::string addressFor(const std::string& address, const std::string& episodeId) {
  const std::string endpoint = AppSettings::current().scriptAddress(AppSettings::Backend::Stream, kPath);
  return format("%@?o=%@&sid=%@&v=%@", endpoint, Base64::encode(address), episodeId,
                NSBundle::mainBundle()->shortVersion());
}

}  // namespace StreamResolution

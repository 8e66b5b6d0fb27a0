#include "platform/media/engine/StreamAccess.h"

extern "C" {
#include <libavutil/dict.h>
}

#include "platform/foundation/UrlReference.h"

bool StreamAccess::allows(const std::string& address) const {
  if (isFile) return !address.empty();
  return UrlReference::isHttp(address);
}

std::string StreamAccess::inputName(const std::string& address) const { return isFile ? "file:" + address : address; }

const char* StreamAccess::protocols() const { return isFile ? "file" : "http,https,tcp,tls,crypto"; }

void StreamAccess::addTo(AVDictionary** options) const {
  if (isFile) return;
  av_dict_set(options, "rw_timeout", "10000000", 0);
  av_dict_set(options, "reconnect", "1", 0);
  av_dict_set(options, "reconnect_on_network_error", "1", 0);
  // Retries after 0, 1 and 3 s, well inside the 10 s a silent read is given; a server still gone
  // after that fails the read.
  av_dict_set(options, "reconnect_delay_max", "4", 0);
  if (!userAgent.empty()) av_dict_set(options, "user_agent", userAgent.c_str(), 0);
}

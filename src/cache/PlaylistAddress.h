#pragma once

#include <string>

// Turns an address line of a playlist into an absolute address against the playlist's own
// address. Dot segments are deliberately left as written: segment keys on disk were made from
// these exact texts.
class PlaylistAddress {
 public:
  // "http..." as it is; "/..." joined to the base's scheme, host and (only when named) port;
  // anything else appended to the base's folder, the base's query dropped.
  static std::string absolute(const std::string& uri, const std::string& base);
};

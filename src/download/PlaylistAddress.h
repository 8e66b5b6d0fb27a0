#pragma once

#include <string>

// Turns an address line of a playlist into an absolute address against the playlist's own
// address, by the reference resolution of RFC 3986 (section 5.2): a scheme keeps the line as it
// is, "//host/path" takes the base's scheme, "/path" the base's origin, "?query" the base's path,
// anything else the base's folder; dot segments are removed and the base's query and fragment
// never carried over. Segment keys of rows already stored stay as their rows name them: the rows
// keep their absolute addresses, so only new adds resolve by these rules.
class PlaylistAddress {
 public:
  static std::string absolute(const std::string& uri, const std::string& base);
  // Whether the HTTP client can ask for the address at all: an http or https scheme, a host, and
  // no space or control character anywhere. A playlist naming one it cannot is never cached whole.
  static bool isRequestable(const std::string& address);
};

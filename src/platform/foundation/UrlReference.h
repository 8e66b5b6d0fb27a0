#pragma once

#include <string>

// Addresses as RFC 3986 reads them, for every part that makes one address from another (a
// playlist's lines) or decides whether HTTP can ask for one. Pure text; never throws.
class UrlReference {
 public:
  // The reference resolution of section 5.2: a scheme keeps the reference as it is, "//host/path"
  // takes the base's scheme, "/path" the base's origin, "?query" the base's path, anything else the
  // base's folder; dot segments are removed and the base's query and fragment never carried over.
  static std::string absolute(const std::string& uri, const std::string& base);
  // Whether HTTP can ask for the address at all: an http or https scheme (in any case), a host, and
  // no space or control character anywhere.
  static bool isHttp(const std::string& address);
};

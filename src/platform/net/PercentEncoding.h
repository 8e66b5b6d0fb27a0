#pragma once

#include <string>
#include <string_view>

class PercentEncoding {
 public:
  // Every byte but the RFC 3986 unreserved characters (letters, digits, "-", ".", "_", "~") as
  // %XX, so a value can never change the query or form it is put in.
  static std::string encodeQueryComponent(std::string_view text);
  // Every byte but the unreserved characters and the sub-delimiters ("!$&'()*+,;=") as %XX: the
  // text stays one segment of a URL path, whatever "/", "?", "#", "%" or space it holds.
  static std::string encodePathSegment(std::string_view text);
  // "%XX" sequences back to bytes and "+" to a space, as form and query values are sent.
  static std::string decodeQueryComponent(std::string_view text);
};

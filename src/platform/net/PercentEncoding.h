#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class PercentEncoding {
 public:
  // Keys and values in the order they are sent, raw: encoding them is the builders' job.
  using QueryItems = std::vector<std::pair<std::string, std::string>>;

  // "key=value&key=value", every key and value encoded as a query component: the one way a query
  // or a form body is built, so no value can add a parameter, end the query or change its meaning.
  static std::string query(const QueryItems& items);
  // The address with the items appended as its query: after "?", or after "&" when it has one.
  static std::string addressWithQuery(const std::string& address, const QueryItems& items);

  // Every byte but the RFC 3986 unreserved characters (letters, digits, "-", ".", "_", "~") as
  // %XX, so a value can never change the query or form it is put in.
  static std::string encodeQueryComponent(std::string_view text);
  // Every byte but the unreserved characters and the sub-delimiters ("!$&'()*+,;=") as %XX: the
  // text stays one segment of a URL path, whatever "/", "?", "#", "%" or space it holds.
  static std::string encodePathSegment(std::string_view text);
  // "%XX" sequences back to bytes and "+" to a space, as form and query values are sent.
  static std::string decodeQueryComponent(std::string_view text);
};

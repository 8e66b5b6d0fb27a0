#pragma once

#include <string>
#include <string_view>

// The text of a reply body as UTF-8: in the charset that its Content-Type names, else UTF-8 when the
// bytes are valid UTF-8, else Latin-1 (which reads any bytes).
class ResponseText {
 public:
  static std::string decode(std::string_view body, std::string_view contentType);
  // The charset parameter of a Content-Type value, lowercased; empty when there is none.
  static std::string charsetOf(std::string_view contentType);
};

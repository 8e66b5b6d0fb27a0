/*
 * Percent-encodes text for query components and URL path segments, and decodes query components.
 * Both encoders run through encodeExcept with a different keep predicate. query() and
 * addressWithQuery() build on encodeQueryComponent, so every key and value passes through it.
 */
#include "platform/net/PercentEncoding.h"

#include <cctype>

namespace {

// Reads either letter case, and returns -1 so the decoder can leave a malformed escape as it is.
int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isUnreserved(unsigned char byte) {
  // The byte arrives as unsigned char, which std::isalnum requires for values above 0x7F.
  return std::isalnum(byte) || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

bool isSubDelimiter(unsigned char byte) {
  return std::string_view("!$&'()*+,;=").find(static_cast<char>(byte)) != std::string_view::npos;
}

// Every byte the predicate does not keep as %XX.
template <class Keep>
std::string encodeExcept(std::string_view text, Keep keep) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Three bytes is the most one input byte can become, so the output never reallocates.
  out.reserve(text.size() * 3);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (keep(byte)) {
      out += c;
    } else {
      out += '%';
      // Writes the high nibble, then the low one, in uppercase: the byte 0x2F becomes "%2F".
      out += kDigits[byte >> 4];
      out += kDigits[byte & 0x0F];
    }
  }
  return out;
}

}  // namespace

std::string PercentEncoding::encodeQueryComponent(std::string_view text) { return encodeExcept(text, isUnreserved); }

std::string PercentEncoding::query(const QueryItems& items) {
  std::string text;
  for (const auto& [key, value] : items) {
    if (!text.empty()) text += '&';
    text += encodeQueryComponent(key) + "=" + encodeQueryComponent(value);
  }
  return text;
}

std::string PercentEncoding::addressWithQuery(const std::string& address, const QueryItems& items) {
  if (items.empty()) return address;
  // An address that already has a "?" gets the items after "&". For example, "a?x=1" with the item
  // {b, "c d"} gives "a?x=1&b=c%20d".
  return address + (address.find('?') == std::string::npos ? "?" : "&") + query(items);
}

std::string PercentEncoding::encodePathSegment(std::string_view text) {
  return encodeExcept(text, [](unsigned char byte) { return isUnreserved(byte) || isSubDelimiter(byte); });
}

std::string PercentEncoding::decodeQueryComponent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
      continue;
    }
    // A "%" needs two more bytes that are hex digits to be decoded. One too near the end, or
    // followed by anything else, is copied as it is: "%4" stays "%4", while "%41" becomes "A".
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hexDigitValue(text[i + 1]);
      const int low = hexDigitValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

/*
 * Turns a reply body into UTF-8 text using the charset named in its Content-Type. charsetOf
 * extracts the lowercased parameter. decode keeps a declared UTF-8 body as it is when valid and
 * converts other named charsets through ICU. Otherwise it falls back to the bytes as UTF-8 when
 * they are valid, and else reads them as Latin-1.
 */
#include "platform/net/ResponseText.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/foundation/Utf8.h"

namespace {

std::string lowercase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (std::isspace(static_cast<unsigned char>(text.front())) || text.front() == '"')) text.remove_prefix(1);
  while (!text.empty() && (std::isspace(static_cast<unsigned char>(text.back())) || text.back() == '"')) text.remove_suffix(1);
  return text;
}

// Converts with ICU; nothing when ICU does not know the charset or the bytes do not convert.
bool convertToUtf8(std::string_view body, const std::string& charset, std::string& out) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(charset.c_str(), &status), &ucnv_close);
  if (U_FAILURE(status)) return false;
  // Leaves room for four output bytes per input byte plus four. A conversion needing more reports
  // a failure, and decode falls back.
  std::string result(body.size() * 4 + 4, '\0');
  status = U_ZERO_ERROR;
  const int32_t length = ucnv_convert("UTF-8", charset.c_str(), result.data(), static_cast<int32_t>(result.size()),
                                      body.data(), static_cast<int32_t>(body.size()), &status);
  if (U_FAILURE(status)) return false;
  result.resize(static_cast<size_t>(length));
  out = std::move(result);
  return true;
}

}  // namespace

std::string ResponseText::charsetOf(std::string_view contentType) {
  const std::string lower = lowercase(contentType);
  // The value runs from after "charset=" to the next ";". In "text/html; charset=ISO-8859-1" it is
  // "iso-8859-1", already lowercased.
  const auto at = lower.find("charset=");
  if (at == std::string::npos) return {};
  std::string_view value(lower);
  value.remove_prefix(at + 8);
  value = value.substr(0, value.find(';'));
  return std::string(trim(value));
}

std::string ResponseText::decode(std::string_view body, std::string_view contentType) {
  const std::string charset = charsetOf(contentType);
  // A body declared UTF-8 that is not valid UTF-8 skips ICU, fails the check below too, and is
  // read as Latin-1.
  if (charset == "utf-8" || charset == "utf8") {
    if (Utf8::isValid(body)) return std::string(body);
  } else if (!charset.empty() && body.size() < (1u << 29)) {
    std::string converted;
    if (convertToUtf8(body, charset, converted)) return converted;
  }
  if (Utf8::isValid(body)) return std::string(body);
  return Utf8::fromLatin1(body);
}

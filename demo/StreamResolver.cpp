/*
 * Answers the stream-resolution path with a redirect. reply takes the raw "o" value from the
 * request target and decodes it from Base64. It returns 302 to that address, or 400 when "o" is
 * missing, does not decode or decodes to nothing.
 */
#include "demo/StreamResolver.h"

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Base64.h"
#include "platform/net/PercentEncoding.h"

namespace StreamResolver {

namespace {

// The raw value of a query parameter of the request line.
std::optional<std::string_view> rawQueryValue(std::string_view target, std::string_view key) {
  const size_t question = target.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  std::string_view query = target.substr(question + 1);
  while (!query.empty()) {
    const size_t end = query.find('&');
    const std::string_view pair = query.substr(0, end);
    // Only the exact key followed by "=" matches, so "oo=1" and a bare "o" are skipped; the first
    // match wins.
    if (pair.size() > key.size() && pair.substr(0, key.size()) == key && pair[key.size()] == '=') {
      return pair.substr(key.size() + 1);
    }
    if (end == std::string_view::npos) break;
    query.remove_prefix(end + 1);
  }
  return std::nullopt;
}

// The app percent-encodes the value; a raw "+" is still Base64's own, never a space.
std::string base64Text(std::string_view value) {
  std::string text(value);
  // Each "+" becomes "%2B" before decoding, so "a+b" comes back as "a+b" instead of "a b". The
  // search resumes at the "%" just written, so it moves forward.
  for (size_t plus = text.find('+'); plus != std::string::npos; plus = text.find('+', plus)) text.replace(plus, 1, "%2B");
  return PercentEncoding::decodeQueryComponent(text);
}

}  // namespace

BackendServer::Reply reply(const BackendServer::RecordedRequest& request) {
  BackendServer::Reply answer;
  const auto encoded = rawQueryValue(request.target, "o");
  // A missing "o" and a failed decode both give no address.
  const auto address = encoded ? Base64::decode(base64Text(*encoded)) : std::nullopt;
  if (!address || address->empty()) {
    answer.status = 400;
    return answer;
  }
  answer.status = 302;
  answer.headers.emplace_back("Location", *address);
  return answer;
}

}  // namespace StreamResolver

#include "platform/kits/KitReturnAddress.h"

#include <charconv>

namespace {
constexpr const char* kResponseHost = "resp";
constexpr const char* kRequestHost = "req";
constexpr const char* kSendMessageKind = "sendmessage";
}  // namespace

std::optional<KitReturnAddress> KitReturnAddress::parse(const std::string& text) {
  const auto schemeEnd = text.find("://");
  // A missing "://" or an empty scheme, as in "://x", is rejected.
  if (schemeEnd == std::string::npos || schemeEnd == 0) return std::nullopt;
  KitReturnAddress address;
  address.scheme = text.substr(0, schemeEnd);
  const auto rest = text.substr(schemeEnd + 3);
  const auto queryStart = rest.find('?');
  address.host = rest.substr(0, queryStart);
  if (address.host.empty()) return std::nullopt;
  if (queryStart == std::string::npos) return address;
  size_t start = queryStart + 1;
  while (start < rest.size()) {
    // The last pair has no "&" after it, so find's npos is clamped to the end of the text.
    const auto end = std::min(rest.find('&', start), rest.size());
    const auto pair = rest.substr(start, end - start);
    const auto equals = pair.find('=');
    // Each pair needs "=" after a non-empty name: "a", "=1" or an empty pair from "&&" rejects the
    // whole address, while "a=" keeps an empty value. A repeated name keeps its last value.
    if (equals == std::string::npos || equals == 0) return std::nullopt;
    address.parameters[pair.substr(0, equals)] = pair.substr(equals + 1);
    start = end + 1;
  }
  return address;
}

std::string KitReturnAddress::text() const {
  std::string text = scheme + "://" + host;
  char separator = '?';
  for (const auto& [name, value] : parameters) {
    text += separator + name + "=" + value;
    separator = '&';
  }
  return text;
}

std::optional<long> KitReturnAddress::number(const std::string& name) const {
  const auto found = parameters.find(name);
  if (found == parameters.end() || found->second.empty()) return std::nullopt;
  const auto& value = found->second;
  long number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  // from_chars must use up the whole value: "12x" or a leading "+" fails, while "-3" reads as -3.
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return number;
}

std::optional<KitReturnAddress::Returned> KitReturnAddress::readReturned(const std::string& text, const std::string& scheme) {
  const auto address = parse(text);
  if (!address || address->scheme != scheme) return std::nullopt;
  if (address->host != kResponseHost && address->host != kRequestHost) return std::nullopt;
  const auto code = address->number("code");
  if (!code) return std::nullopt;
  const auto kind = address->parameters.find("kind");
  Returned returned{KitReturnKind::Request, kind == address->parameters.end() ? std::string() : kind->second, *code};
  if (address->host == kResponseHost) {
    // On "resp", kind "sendmessage" marks the answer to a sent message and any other or missing
    // kind an other response; on "req" the kind stays Request whatever the parameter says.
    returned.kind = returned.kindName == kSendMessageKind ? KitReturnKind::SendMessageResponse : KitReturnKind::OtherResponse;
  }
  return returned;
}

std::string KitReturnAddress::returnedText(const std::string& scheme, KitReturnKind kind, long code) {
  KitReturnAddress address{scheme, kind == KitReturnKind::Request ? kRequestHost : kResponseHost, {}};
  address.parameters["kind"] = kind == KitReturnKind::OtherResponse ? "other" : kSendMessageKind;
  address.parameters["code"] = std::to_string(code);
  return address.text();
}

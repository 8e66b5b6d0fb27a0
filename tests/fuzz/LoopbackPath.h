#pragma once

#include <optional>
#include <string>
#include <string_view>

// The path the loopback server's root check receives for an address of the cache: the address's
// path after the loopback origin, percent-decoded once as the HTTP server hands it over ("+" stays
// "+"); nothing when the address is not on that origin or holds a broken escape.
namespace Fuzz {

inline std::optional<std::string> loopbackRequestPath(std::string_view address, std::string_view origin) {
  if (!address.starts_with(origin)) return std::nullopt;
  const std::string_view path = address.substr(origin.size());
  if (!path.starts_with('/')) return std::nullopt;
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string decoded;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') {
      decoded += path[i];
      continue;
    }
    if (i + 2 >= path.size() || hex(path[i + 1]) < 0 || hex(path[i + 2]) < 0) return std::nullopt;
    decoded += static_cast<char>(hex(path[i + 1]) * 16 + hex(path[i + 2]));
    i += 2;
  }
  return decoded;
}

// An address the player or a playlist hands over stays one address: no byte that would end its
// path early or that a URL cannot carry.
inline bool isPlainAddress(std::string_view address) {
  for (const char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7f || c == '#' || c == '?') return false;
  }
  return true;
}

}  // namespace Fuzz

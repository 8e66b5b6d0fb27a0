/*
 * Sends raw bytes through a RawConnection and parses the reply text by hand. exchange is the only
 * step that uses the network, and get builds a minimal request on top of it. The three parsers
 * each read the status, the body or one header from the string that exchange returns.
 */
#include "support/RawHttp.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

#include "support/RawConnection.h"

std::string RawHttp::exchange(int port, const std::string& request, std::chrono::milliseconds bound) {
  RawConnection connection(port);
  // A failed send gives an empty reply, and statusOf turns that into 0.
  if (!connection.send(request)) return {};
  return connection.receiveUntilClosed(bound);
}

std::string RawHttp::get(int port, const std::string& target) {
  return exchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

int RawHttp::statusOf(const std::string& reply) {
  const auto space = reply.find(' ');
  // For example, in "HTTP/1.1 404 Not Found" the first space is at 8, so atoi reads "404 Not
  // Found" and returns 404. A reply that does not start with HTTP/ gives 0.
  if (reply.rfind("HTTP/", 0) != 0 || space == std::string::npos) return 0;
  return std::atoi(reply.c_str() + space + 1);
}

std::string RawHttp::bodyOf(const std::string& reply) {
  const auto end = reply.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : reply.substr(end + 4);
}

std::string RawHttp::headerOf(const std::string& reply, std::string_view name) {
  const auto sameLetters = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  // With no blank line, find gives npos and min makes the head the whole reply.
  const std::string_view head(reply.data(), std::min(reply.find("\r\n\r\n"), reply.size()));
  // Every header line follows a CRLF; the status line does not.
  for (size_t at = head.find("\r\n"); at != std::string_view::npos; at = head.find("\r\n", at + 2)) {
    // On the last line find gives npos, so the length wraps to a huge value, which substr clamps
    // to the rest of head.
    const std::string_view line = head.substr(at + 2, head.find("\r\n", at + 2) - (at + 2));
    // The colon must come right after the name, so a longer name that shares the prefix, or a
    // space before the colon, does not match.
    if (line.size() <= name.size() || line[name.size()] != ':' ||
        !std::equal(name.begin(), name.end(), line.begin(), sameLetters)) {
      continue;
    }
    std::string_view value = line.substr(name.size() + 1);
    // Only leading spaces are dropped; trailing spaces and tabs stay.
    value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
    return std::string(value);
  }
  return {};
}

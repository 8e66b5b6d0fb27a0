#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "support/HangGuard.h"

// Sends bytes exactly as given to 127.0.0.1:port and returns everything the server sent back
// until it closed the connection (bounded by a real-time limit). For requests an HTTP client
// library would normalise, such as paths with dot segments.
class RawHttp {
 public:
  static std::string exchange(int port, const std::string& request, std::chrono::milliseconds bound = kHangGuard);
  // "GET <target> HTTP/1.1" with Host and Connection: close; returns the whole reply.
  static std::string get(int port, const std::string& target);
  static int statusOf(const std::string& reply);
  static std::string bodyOf(const std::string& reply);
  // The value of the reply's first header of that name (in any letter case); empty when none.
  static std::string headerOf(const std::string& reply, std::string_view name);
};

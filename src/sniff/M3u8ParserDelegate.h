#pragma once

#include <optional>
#include <string>

class M3u8Parser;

// What a page sniffer tells its user, on the main loop. Both methods are optional.
class M3u8ParserDelegate {
 public:
  virtual ~M3u8ParserDelegate() = default;

  virtual void m3u8ParseWillStartParse(M3u8Parser& /*parser*/) {}
  // No error text on success (the address is the parser's resultUrl()); "fetch error!" on failure.
  virtual void m3u8ParseDidCompleted(M3u8Parser& /*parser*/, const std::optional<std::string>& /*errorInfo*/) {}
};

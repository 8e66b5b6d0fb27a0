#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

// Helpers that many screens and the download engine share. Stateless; the key and folder helpers
// also run on the download engine's queue.
class CommonFunction {
 public:
  // The video key: digest text of "<title id>_<site key>_<episode number>", each as its "%@" text.
  static std::string m3u8MD5(const Value& videoId, const Value& site, const Value& number);

  // base/relative, created with its missing parents when no folder stands there; nothing (and a
  // log line) when it cannot be made, for example because a file stands in the way.
  static std::optional<std::filesystem::path> createSubDocumentDirectory(const std::filesystem::path& base,
                                                                         const std::string& relativePath);

  static std::string formartFileKBSize(int32_t kilobytes);
  static std::string formartFileSize(int64_t bytes);
  static std::string intervalHuman(double seconds);
  static std::string intervalSinceNow(const std::string& timeText);

  // from + a uniformly random number modulo (to - from + 1), in unsigned 32-bit arithmetic;
  // the lower bound when the range is empty.
  static int32_t randomNumber(int32_t from, int32_t to);

  static bool wifiReachable();
  static bool internetReachable();
  static bool isPureInt(const std::string& text);
};

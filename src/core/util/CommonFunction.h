#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

// Helpers that many screens and the download engine share. Stateless; the key and folder helpers
// also run on the download engine's queue. The view helpers are in core/ui/CommonFunctionView.h.
namespace CommonFunction {

// The video key: digest text of "<title id>_<site key>_<episode number>", each as its "%@" text,
// so a number and its decimal text give the same key.
std::string m3u8MD5(const Value& videoId, const Value& site, const Value& number);

// base/relative, created with its missing parents when no folder stands there; nothing (and a
// log line) when it cannot be made, for example because a file stands in the way, or when the
// relative path would leave the base (it is built from backend texts).
std::optional<std::filesystem::path> createSubDocumentDirectory(const std::filesystem::path& base,
                                                                const std::string& relativePath);

// "1023.00KB", "1.00MB", "1.00GB"; computed in 32-bit floating point, as the stored sizes were.
std::string formatFileKBSize(int32_t kilobytes);
// "1023.00B", "1.00KB", "1.00MB", "1.00GB".
std::string formatFileSize(int64_t bytes);
// Whole seconds: "59秒", "1分1秒".
std::string intervalHuman(double seconds);
// The age of a "yyyy-MM-dd HH:mm:ss" local time: "刚刚", "5分钟前", "2小时前", "3天前". A future
// time and a text that is no such time both read as "刚刚".
std::string intervalSinceNow(const std::string& timeText);

// A uniformly random number from `from` to `to`, both included; the lower bound when the range
// is empty.
int32_t randomNumber(int32_t from, int32_t to);

bool wifiReachable();
bool internetReachable();
// One decimal integer with an optional sign, white space around it allowed.
bool isPureInt(const std::string& text);
// "第5集" for an episode titled by a whole number, else the episode title as it is (already
// "第5集", or a name).
std::string episodeText(const std::string& numberTitle);
// An episode's number as its cache folder and video key name it: signed, as the download database
// has always held it, so that every place that makes or finds a cached episode agrees ("-1" for
// the number 2^64-1).
std::string episodeNumberText(uint64_t number);

}  // namespace CommonFunction

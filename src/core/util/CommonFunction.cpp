/*
 * Implements the shared helpers, none of which keeps state: cache keys and folders, size and time
 * texts, random numbers, reachability and episode texts. The private helpers refuse paths that
 * leave a base folder, give a defined double-to-integer conversion, and test reachability for a
 * monitor that may be absent.
 */
#include "core/util/CommonFunction.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "core/crypto/NSString_MD5.h"
#include "core/util/WhiteSpace.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSLog.h"
#include "platform/net/Reachability.h"

namespace {

constexpr const char* kJustNow = "刚刚";

// "a/../../x" is refused, and so is "a/../b", even though it would stay inside the base.
bool leavesBase(const std::filesystem::path& relative) {
  if (relative.is_absolute()) return true;
  return std::any_of(relative.begin(), relative.end(), [](const auto& part) { return part == ".."; });
}

// Truncated toward zero like the phone's int cast, but defined for every double.
int64_t truncated(double number) {
  if (std::isnan(number)) return 0;
  constexpr double kLimit = 1e15;
  // Clamping to ±1e15 keeps infinities and huge values within int64_t. NaN is handled first
  // because clamp cannot order it.
  return static_cast<int64_t>(std::clamp(number, -kLimit, kLimit));
}

bool isReachable(const std::shared_ptr<Reachability>& monitor) {
  return monitor && monitor->currentReachabilityStatus() != NetworkStatus::NotReachable;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string CommonFunction::m3u8MD5(const Value& videoId, const Value& site, const Value& number) {
  return NSString_MD5::MD5Hash(format("%@_%@_%@", videoId, site, number));
}

std::optional<std::filesystem::path> CommonFunction::createSubDocumentDirectory(const std::filesystem::path& base,
                                                                                const std::string& relativePath) {
  if (leavesBase(relativePath)) {
    NSLog("refusing folder %@ outside %@", relativePath, base.string());
    return std::nullopt;
  }
  const std::filesystem::path path = base.string() + "/" + relativePath;
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return path;
  std::filesystem::create_directories(path, error);
  // The folder counts as made only when no error was reported and a directory now stands at the
  // path. Without an error code, the log says another entry occupies the path.
  if (error || !std::filesystem::is_directory(path)) {
    NSLog("cannot create folder %@: %@", path.string(), error ? error.message() : "something else stands there");
    return std::nullopt;
  }
  return path;
}

std::string CommonFunction::formatFileKBSize(int32_t kilobytes) {
  if (kilobytes <= 1023) return format("%.2fKB", static_cast<float>(kilobytes));
  if (kilobytes < 1048576) return format("%.2fMB", static_cast<float>(kilobytes) / 1024.0f);
  // Whole megabytes are taken before dividing as a float, so 1572864 KB becomes 1536 and is shown
  // as "1.50GB".
  return format("%.2fGB", static_cast<float>(kilobytes / 1024) / 1024.0f);
}

std::string CommonFunction::formatFileSize(int64_t bytes) {
  if (bytes <= 1023) return format("%.2fB", static_cast<double>(bytes));
  if (bytes < 1048576) return format("%.2fKB", static_cast<double>(bytes) / 1024.0);
  if (bytes <= 1073741823) return format("%.2fMB", static_cast<double>(bytes / 1024) / 1024.0);
  return format("%.2fGB", static_cast<double>(bytes / 1048576) / 1024.0);
}

std::string CommonFunction::intervalHuman(double seconds) {
  const int64_t whole = truncated(seconds);
  // For example, 125.9 truncates to 125 and is shown as "2分5秒". A negative value always takes the
  // seconds branch.
  if (whole > 59) return format("%d分%d秒", whole / 60, whole % 60);
  return format("%d秒", whole);
}

std::string CommonFunction::intervalSinceNow(const std::string& timeText) {
  const auto time = NSDate::parseLocalText(timeText);
  if (!time) return kJustNow;
  // In whole seconds: the time may lie past 2262, where a WallTime's nanoseconds end.
  const int64_t age = (std::chrono::floor<std::chrono::seconds>(NSDate::now()) - *time).count();
  if (age < 60) return kJustNow;
  if (age < 3600) return format("%@分钟前", age / 60);
  if (age < 86400) return format("%@小时前", age / 3600);
  return format("%@天前", age / 86400);
}

int32_t CommonFunction::randomNumber(int32_t from, int32_t to) {
  if (to < from) return from;
  // The count is worked out in unsigned arithmetic so that wide spans cannot overflow. From -5 to
  // 5 gives 11, and from INT32_MIN to INT32_MAX wraps to 0.
  const uint32_t count = static_cast<uint32_t>(to) - static_cast<uint32_t>(from) + 1;
  // A count of 0 is the whole 32-bit range, where every number is an answer. The uniform draw
  // avoids the slight bias of a plain modulo.
  const uint32_t offset = count == 0 ? arc4random() : arc4random_uniform(count);
  // The addition wraps modulo 2^32, so casting back lands inside the range: from = -5 with offset
  // 3 gives -2.
  return static_cast<int32_t>(static_cast<uint32_t>(from) + offset);
}

bool CommonFunction::wifiReachable() { return isReachable(Reachability::reachabilityForLocalWiFi()); }

bool CommonFunction::internetReachable() { return isReachable(Reachability::reachabilityForInternetConnection()); }

bool CommonFunction::isPureInt(const std::string& text) {
  std::string_view number = WhiteSpace::trim(text);
  if (number.starts_with('+') || number.starts_with('-')) number.remove_prefix(1);
  // Only digits may remain after the sign, and there must be at least one: "+", "" and "1.0" fail,
  // while "-42" passes.
  return !number.empty() && std::all_of(number.begin(), number.end(), isDigit);
}

std::string CommonFunction::episodeText(const std::string& numberTitle) {
  return isPureInt(numberTitle) ? format("第%@集", numberTitle) : numberTitle;
}

std::string CommonFunction::episodeNumberText(uint64_t number) { return format("%ld", static_cast<long>(number)); }

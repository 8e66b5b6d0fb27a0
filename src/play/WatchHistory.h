#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class VideoInfo;
class SiteInfo;
class VideoPlay;

// The watch-history records of "History.plist", newest first: one per episode and kind of play
// (equal "m3u8Md5" and "isLocal"), replaced and moved to the front on every write.
class WatchHistory {
 public:
  static constexpr const char* kFile = "History.plist";
  // Within this many seconds of the end a play counts as watched: it resumes from the start.
  static constexpr double kWatchedMargin = 60.0;

  struct Play {
    const VideoInfo& videoInfo;
    const SiteInfo& siteInfo;
    const VideoPlay& videoPlay;
    std::string playedUrl;
    bool isLocal;
    double position;     // seconds
    double movieLength;  // seconds
  };

  // The twelve keys, in their order.
  static Value record(const Play& play);
  static void add(const Play& play);
  static std::optional<Value> query(const std::string& videoKey, bool isLocal);
  // The position to resume from: 0 in the last minute and for a position or length that is no number.
  static float playtime(double position, double movieLength);
  static std::string videoKey(const VideoInfo& videoInfo, const SiteInfo& siteInfo, const VideoPlay& videoPlay);
};
